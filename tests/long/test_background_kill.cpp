// A phone may kill an app at any time once it is in the background, without another word. The
// game is sent to the background mid-level right after earning coins, then killed: the saved
// record holds everything, down to the last coin.
#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "engine/core/reflection_json.h"
#include "engine/storage/key_value_store.h"
#include "game/core/profile.h"
#include "game/core/user_data.h"
#include "tests/testing/game_harness.h"

namespace qv::testing {
namespace {

// The child plays into the level, earns `coins` in its last frame, is sent to the background,
// reports through the pipe and waits to be killed.
[[noreturn]] void PlayThenGoToTheBackground(const std::filesystem::path& dataDir, int coins,
                                            int reportFd) {
    LaunchOptions options;
    options.headless = true;
    GameHarness game(options, dataDir);
    if (!game.Boot()) _exit(3);
    if (!game.RunUntil([&] { return game.Find("StartButton") != nullptr; }, 30)) _exit(4);
    if (!game.Tap("StartButton")) _exit(5);
    game.PointerDown(game.ScreenCentre());
    game.Seconds(1.5);
    game::Profile::Instance()->SetCoins(coins);
    for (Uint32 type : {SDL_APP_WILLENTERBACKGROUND, SDL_APP_DIDENTERBACKGROUND}) {
        SDL_Event e{};
        e.type = type;
        SDL_PushEvent(&e);
    }
    game.Frames(1);
    int done = 1;
    if (write(reportFd, &done, sizeof done) != sizeof done) _exit(6);
    for (;;)
        pause();
}

TEST(BackgroundKill, AKillRightAfterBackgroundLosesNothing) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("qv_background_kill_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    constexpr int kCoins = 987;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        PlayThenGoToTheBackground(dir, kCoins, fds[1]);
    }
    close(fds[1]);
    int done = 0;
    const bool reported = read(fds[0], &done, sizeof done) == sizeof done;
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(fds[0]);
    ASSERT_TRUE(reported) << "the child did not reach the background (status " << status << ")";

    KeyValueStore store;
    store.Open(dir);
    game::UserData data;
    std::string error;
    ASSERT_TRUE(RecordFromJson(data, store.GetString("user.dat", ""), &error)) << error;
    EXPECT_EQ(data.coins, kCoins);
    store.Close();
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace qv::testing
