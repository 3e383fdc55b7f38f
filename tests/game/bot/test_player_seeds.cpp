// A played run repeats from its command line: the game's random source starts from the
// player's seed unless --seed says otherwise.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/app/launch_options.h"

namespace {

struct SeedCase {
    std::vector<const char*> args;
    std::optional<uint64_t> seed;
};

TEST(PlayerSeeds, TheGameIsSeededFromThePlayersSeed) {
    const SeedCase cases[] = {
        {{"--chaos", "331"}, 331},
        {{"--chaos", "0"}, 0},
        {{"--chaos", "331", "--seed", "7"}, 7},
        {{"--seed", "7", "--chaos", "331"}, 7},
        {{"--autoplay"}, 1},
        {{"--hold-only"}, 1},
        {{"--autoplay", "--seed", "9"}, 9},
        {{}, std::nullopt},  // a person plays: a new game each time
    };
    for (const SeedCase& c : cases) {
        std::vector<const char*> argv{"quorvane", "--headless"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        qv::LaunchOptions options;
        std::string error;
        ASSERT_TRUE(options.Parse(int(argv.size()), argv.data(), error)) << error;
        std::string line;
        for (const char* a : c.args)
            line += std::string(a) + " ";
        EXPECT_EQ(options.seed, c.seed) << line;
    }
}

}  // namespace
