// Every authored level, played headless by the level bot on the real executable: each must be
// won with the base size and no upgrades. Ten levels per case, so the cases run in parallel.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

namespace {

constexpr int kLevelsPerCase = 10;

// The release binary this test was built with (QV_LEVELS_BINARY names another). Never a binary
// found lying in the tree, which may be older than the code under test.
std::string GameBinary() {
    if (const char* env = std::getenv("QV_LEVELS_BINARY")) return env;
    return QV_GAME_BINARY;
}

struct Played {
    std::map<int, std::string> lines;  // level -> the bot's line
    std::string output;
};

Played PlayLevels(int first, int last) {
    const auto dataDir =
        std::filesystem::temp_directory_path() /
        ("qv_all_levels_" + std::to_string(::getpid()) + "_" + std::to_string(first));
    std::filesystem::remove_all(dataDir);
    std::ostringstream cmd;
    cmd << "SDL_AUDIODRIVER=dummy timeout 1200 '" << GameBinary()
        << "' --headless --autoplay --levels " << first << "-" << last << " --seed 1 --data-dir '"
        << dataDir.string() << "' 2>/dev/null";
    Played p;
    if (FILE* pipe = ::popen(cmd.str().c_str(), "r")) {
        char buf[512];
        while (std::fgets(buf, sizeof buf, pipe)) {
            std::string line(buf);
            int level = 0;
            if (std::sscanf(buf, "level %d ", &level) == 1 &&
                line.find(" power ") != std::string::npos)
                p.lines[level] = line.substr(0, line.find_last_not_of("\n") + 1);
            p.output += line;
        }
        ::pclose(pipe);
    }
    std::filesystem::remove_all(dataDir);
    return p;
}

class AllLevels : public ::testing::TestWithParam<int> {};

TEST_P(AllLevels, TheBotWinsEveryLevel) {
    const int first = GetParam() * kLevelsPerCase + 1;
    const int last = first + kLevelsPerCase - 1;
    const Played played = PlayLevels(first, last);
    std::string lost, missing;
    for (int n = first; n <= last; ++n) {
        auto it = played.lines.find(n);
        if (it == played.lines.end())
            missing += " " + std::to_string(n);
        else if (it->second.find(" won ") == std::string::npos)
            lost += " " + std::to_string(n);
    }
    EXPECT_TRUE(lost.empty()) << "the bot lost level(s)" << lost;
    EXPECT_TRUE(missing.empty()) << "no result for level(s)" << missing << "\n" << played.output;
}

INSTANTIATE_TEST_SUITE_P(Levels, AllLevels, ::testing::Range(0, 100 / kLevelsPerCase),
                         [](const ::testing::TestParamInfo<int>& info) {
                             const int first = info.param * kLevelsPerCase + 1;
                             return "Levels" + std::to_string(first) + "To" +
                                    std::to_string(first + kLevelsPerCase - 1);
                         });

}  // namespace
