// A game killed at any moment keeps its progress up to the last frame or so and never leaves an
// unreadable save record.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "engine/core/reflection_json.h"
#include "engine/storage/key_value_store.h"
#include "game/core/profile.h"
#include "game/core/user_data.h"
#include "game/ui/toast_overlay.h"
#include "tests/testing/game_harness.h"

namespace qv::testing {
namespace {

// The child plays the real game, raising the coins every frame, and reports each frame it has
// finished through the pipe; it runs until it is killed.
[[noreturn]] void PlayUntilKilled(const std::filesystem::path& dataDir, int reportFd) {
    GameHarness game({}, dataDir);
    if (!game.Boot()) _exit(3);
    for (int frame = 1;; ++frame) {
        if (auto* profile = game::Profile::Instance()) profile->SetCoins(frame);
        game.Frames(1);
        if (write(reportFd, &frame, sizeof frame) != sizeof frame) _exit(4);
    }
}

TEST(CrashSafety, KilledAtRandomMomentsTheSaveStaysReadableAndCurrent) {
    auto dir =
        std::filesystem::temp_directory_path() / ("quorvane-kill-" + std::to_string(getpid()));
    std::mt19937 random(7);
    int previousCoins = 0;
    for (int round = 0; round < 12; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            PlayUntilKilled(dir, fds[1]);
        }
        close(fds[1]);
        // Let it play a random number of frames, then kill it without warning.
        int framesToWait = std::uniform_int_distribution<int>(5, 120)(random);
        int lastFrame = 0, frame = 0;
        while (lastFrame < framesToWait && read(fds[0], &frame, sizeof frame) == sizeof frame)
            lastFrame = frame;
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        while (read(fds[0], &frame, sizeof frame) == sizeof frame)
            lastFrame = frame;
        close(fds[0]);
        ASSERT_GT(lastFrame, 0) << "round " << round << ": the game never ran";

        KeyValueStore store;
        store.Open(dir);
        ASSERT_TRUE(store.HasKey("user.dat")) << "round " << round;
        game::UserData data;
        std::string error;
        ASSERT_TRUE(RecordFromJson(data, store.GetString("user.dat", ""), &error))
            << "round " << round << ": unreadable record: " << error;
        EXPECT_TRUE(error.empty()) << error;
        // Each frame's coins are written by the next frame at the latest.
        EXPECT_GE(data.coins, lastFrame - 2) << "round " << round;
        EXPECT_GE(data.coins + 2, previousCoins > 0 ? 1 : 0);
        previousCoins = data.coins;
        store.Close();
    }
    std::filesystem::remove_all(dir);
}

// A data folder that takes no writes (read-only, or a full disk: here no file may grow, which
// holds for root too) still holds the player's progress: the game plays it and says on screen
// that nothing is saved, and the stored record is left as it was.
TEST(CrashSafety, AFolderThatTakesNoWritesPlaysTheSavedProgressAndSaysSo) {
    auto dir =
        std::filesystem::temp_directory_path() / ("quorvane-locked-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::string saved;
    {
        KeyValueStore store;
        ASSERT_TRUE(store.Open(dir));
        game::UserData data;
        data.level = 7;
        data.coins = 480;
        data.firstOpen = false;
        saved = RecordToJson(data);
        store.SetString("user.dat", saved);
    }
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        rlimit none{0, 0};
        setrlimit(RLIMIT_FSIZE, &none);
        GameHarness game({}, dir);
        if (!game.Boot()) _exit(10);
        // The game scene takes over from the boot screen; the profile comes with it.
        if (!game.RunUntil([] { return SceneLoaded("Gameplay"); }, 30.0)) _exit(10);
        game.Frames(5);
        game::Profile* profile = game::Profile::Instance();
        if (!profile || profile->Level() != 7 || profile->Coins() != 480) _exit(11);
        game::ToastOverlay* toast = game::ToastOverlay::Instance();
        if (!toast || toast->message() != game::Profile::kCannotSaveText) _exit(12);
        profile->SetCoins(900);
        // Longer than a wrapped message stays up: a second failed write must not bring it back.
        game.Seconds(game::ToastOverlay::kLongSeconds + 1);
        if (toast->message() == game::Profile::kCannotSaveText) _exit(13);  // said once
        game.Quit();
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << "10 no boot, 11 progress not read, 12 no toast, 13 toast repeated";
    KeyValueStore store;
    ASSERT_TRUE(store.Open(dir));
    EXPECT_EQ(store.GetString("user.dat"), saved);
    store.Close();
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace qv::testing
