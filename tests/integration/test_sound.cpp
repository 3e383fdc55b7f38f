// Sound in a run without a window: nobody hears it, so it mixes nothing unless asked, and it
// tells of the same sounds either way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio_system.h"
#include "tests/testing/game_harness.h"

namespace qv::testing {
namespace {

TEST(Sound, AHeadlessRunMixesOnlyWhenAskedAndPlaysTheSameSoundsEitherWay) {
    struct Row {
        const char* name;
        bool sound;
    } rows[] = {{"headless", false}, {"headless --sound", true}};
    std::vector<std::vector<std::string>> plays;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LaunchOptions options;
        options.sound = row.sound;
        GameHarness game(options);
        ASSERT_TRUE(game.Boot());
        ASSERT_TRUE(game.RunUntil([&] { return game.Find("StartButton") != nullptr; }, 30));
        ASSERT_TRUE(game.Tap("StartButton"));
        game.PointerDown(game.ScreenCentre());
        game.Seconds(3);
        game.PointerUp();
        EXPECT_GT(AudioSystem::playCount(), 0);
        EXPECT_EQ(AudioSystem::deviceOpen(), row.sound);
        plays.push_back(AudioSystem::recentPlays());
    }
    EXPECT_EQ(plays[0], plays[1]);
}

}  // namespace
}  // namespace qv::testing
