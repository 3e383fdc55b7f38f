// The content checker playing the levels on the release executable: the shipped hundred pass
// it (the bot wins each in time, a player who only holds neither falls nor wins past the first
// levels, the curve holds), and a level the bot cannot win, one a holding player runs off, and
// one won by holding past the first levels make it fail naming the file.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "game/check/play_check.h"
#include "tests/testing/harness.h"

namespace qv::testing {
namespace {

using Checked = CommandResult;  // its output holds stdout and stderr

Checked Check(const std::string& args) {
    return RunCommand("SDL_AUDIODRIVER=dummy '" QV_GAME_BINARY "' --check --play " + args +
                      " 2>&1");
}

TEST(ContentCheckPlay, TheShippedLevelsPlayAsTheyShould) {
    const Checked c = Check("--jobs 4");
    EXPECT_EQ(c.exitCode, 0) << c.output;
    EXPECT_NE(c.output.find("playing 100: 0 faults"), std::string::npos) << c.output;
}

TEST(ContentCheckPlay, ALevelTheBotCannotWinFails) {
    // Both gates of its one row take more than the body has.
    const std::string fixture = QV_SOURCE_DIR "/tests/game/level/check_fixtures/unwinnable.json";
    const Checked c = Check("--jobs 2 '" + fixture + "'");
    EXPECT_EQ(c.exitCode, 1) << c.output;
    EXPECT_NE(c.output.find(fixture + ": the level bot cannot win it"), std::string::npos)
        << c.output;
    // The sound fixture it is made from passes.
    const std::string good = QV_SOURCE_DIR "/tests/game/level/check_fixtures/good.json";
    const Checked sound = Check("--jobs 2 '" + good + "'");
    EXPECT_EQ(sound.exitCode, 0) << sound.output;
}

TEST(ContentCheckPlay, AHoldingPlayerWhoRunsOffTheRoadFails) {
    // A spring pad in the middle of the road throws a body that never steers past a sharp
    // sideways shift of the road; the bot steers round the pad and follows the road.
    const std::string fixture = QV_SOURCE_DIR "/tests/game/level/check_fixtures/holding_falls.json";
    const Checked c = Check("--jobs 2 '" + fixture + "'");
    EXPECT_EQ(c.exitCode, 1) << c.output;
    EXPECT_NE(c.output.find(fixture + ": a player who only holds falls off the road"),
              std::string::npos)
        << c.output;
    EXPECT_EQ(c.output.find("the level bot cannot win it"), std::string::npos) << c.output;
}

TEST(ContentCheckPlay, AWinByOnlyHoldingFailsPastTheFirstLevels) {
    // The sound fixture, which a holding player finishes paid clearly less than the bot, laid
    // out as the first level holding must lose.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("qv_hold_win_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    char name[32];
    std::snprintf(name, sizeof name, "level%03d.json", game::check::kLastLevelWonByHolding + 1);
    const std::string level = (dir / name).string();
    std::filesystem::copy_file(QV_SOURCE_DIR "/tests/game/level/check_fixtures/good.json", level,
                               std::filesystem::copy_options::overwrite_existing);
    const Checked c = Check("--jobs 2 '" + level + "'");
    std::filesystem::remove_all(dir);
    EXPECT_EQ(c.exitCode, 1) << c.output;
    EXPECT_NE(c.output.find(level + ": won by only holding (paid 25, the bot 40)"),
              std::string::npos)
        << c.output;
}

}  // namespace
}  // namespace qv::testing
