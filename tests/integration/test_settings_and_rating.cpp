// The settings panel played like a player on the real game: the gear on the start screen opens
// it, the sound switch turns sound off, the close button shuts it, and the choice is still there
// after the game is restarted.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/storage/prefs.h"
#include "game/core/user_settings.h"
#include "game/run/player_controller.h"
#include "tests/testing/game_harness.h"

namespace qv::testing {
namespace {

// Boots to the start screen of the game scene; false when it never came up.
bool BootToStart(GameHarness& game) {
    if (!game.Boot()) return false;
    if (!game.RunUntil(
            [] {
                Scene* s = SceneManager::GetActiveScene();
                return s && s->name() == "Gameplay";
            },
            30.0))
        return false;
    if (!game.RunUntil([&] { return game.Find("StartButton") != nullptr; }, 4.0)) return false;
    game.Frames(10);
    return true;
}

bool Shown(GameHarness& game, const char* name) {
    GameObject* g = game.Find(name);
    return g && g->activeInHierarchy();
}

TEST(SettingsAndRating, SoundSwitchedOffInTheSettingsPanelStaysOff) {
    // A data folder of our own, kept from the first run to the second.
    const std::filesystem::path dataDir =
        std::filesystem::temp_directory_path() / ("qv_settings_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    {
        GameHarness game({}, dataDir);
        ASSERT_TRUE(BootToStart(game));
        EXPECT_FALSE(Shown(game, "SettingsPanel"));
        EXPECT_FALSE(Shown(game, "Content")) << "no rating prompt at level 1";

        ASSERT_TRUE(game.Tap("SettingsButton"));
        game.Frames(2);
        ASSERT_TRUE(Shown(game, "SettingsPanel"));
        EXPECT_TRUE(Shown(game, "SoundOn"));
        EXPECT_FALSE(Shown(game, "SoundOff"));
        EXPECT_TRUE(Shown(game, "VibrationOn"));

        ASSERT_TRUE(game.Tap("SoundOn"));
        game.Frames(2);
        EXPECT_TRUE(Shown(game, "SoundOff"));
        EXPECT_FALSE(Shown(game, "SoundOn"));
        EXPECT_TRUE(Shown(game, "VibrationOn")) << "vibration is a switch of its own";
        EXPECT_EQ(Prefs::GetInt("SoundOn", 1), 0);
        EXPECT_FALSE(game::UserSettings::Instance()->SoundOn());

        ASSERT_TRUE(game.Tap("CloseButton"));
        game.Frames(2);
        EXPECT_FALSE(Shown(game, "SettingsPanel"));

        // The start screen still plays, and the gear goes with it.
        auto* pc = game.Find("PlayerController")->GetComponent<game::PlayerController>();
        ASSERT_TRUE(game.Tap("StartButton"));
        game.Frames(2);
        EXPECT_TRUE(pc->enabled());
        game.Quit();
    }
    {
        GameHarness again({}, dataDir);
        ASSERT_TRUE(BootToStart(again));
        EXPECT_EQ(Prefs::GetInt("SoundOn", 1), 0);
        ASSERT_TRUE(again.Tap("SettingsButton"));
        again.Frames(2);
        EXPECT_TRUE(Shown(again, "SoundOff"));
        EXPECT_FALSE(Shown(again, "SoundOn"));
        again.Quit();
    }
    std::filesystem::remove_all(dataDir);
}

// With no privacy-policy address set, the link still answers: the game's own copy of the
// policy comes up over the settings and its button takes it away again.
TEST(SettingsAndRating, ThePrivacyLinkWithoutAnAddressShowsTheBundledPolicy) {
    ::unsetenv("QUORVANE_PRIVACY_POLICY_URL");
    GameHarness game;
    ASSERT_TRUE(BootToStart(game));
    ASSERT_TRUE(game.Tap("SettingsButton"));
    ASSERT_TRUE(game.Tap("Canvas/SettingsPanel/Card/PrivacyButton"));
    EXPECT_TRUE(Shown(game, "Canvas/SettingsPanel/PrivacyPanel"));
    ASSERT_TRUE(game.Tap("Canvas/SettingsPanel/PrivacyPanel/Card/OkButton"));
    EXPECT_FALSE(Shown(game, "Canvas/SettingsPanel/PrivacyPanel"));
    EXPECT_TRUE(Shown(game, "Canvas/SettingsPanel/Card")) << "back on the settings";
}

}  // namespace
}  // namespace qv::testing
