// The upgrade cards on the start screen as a player uses them: buying a level with coins, taking
// one for a rewarded ad, the change on the waiting character, and what is saved across a restart.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/storage/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/game_manager.h"
#include "game/core/profile.h"
#include "game/level/gameplay.h"
#include "game/run/player.h"
#include "game/run/player_controller.h"
#include "tests/testing/game_harness.h"

namespace qv::testing {
namespace {

// Ends in a slash, so a card's name can be appended directly.
constexpr const char* kPanel = "Canvas/Hud/StartPanel/Upgrades/";

// Texts of a card, found from the card itself since a hidden face is skipped by a scene search.
std::string Label(const std::string& card, std::string_view child) {
    GameObject* g = GameObject::Find(std::string(kPanel) + card);
    Transform* t = g ? g->transform()->Find(child) : nullptr;
    Text* text = t ? t->gameObject()->GetComponent<Text>() : nullptr;
    return text ? text->text : "<none>";
}

nlohmann::json SavedUser() {
    return nlohmann::json::parse(Prefs::GetString("user.dat", "{}"));
}

// Looked up on each call and not kept, since one test ends a game and starts another.
game::Profile* profile() {
    return game::Profile::Instance();
}

// Null while there is no player controller, so tests assert on it before reading the size.
game::Player* Character() {
    game::PlayerController* pc = game::GameManager::Instance()->GetPlayerController();
    return pc ? pc->GetPlayer() : nullptr;
}

class Upgrades : public ::testing::Test {
protected:
    // The last argument 0 keeps a driver already set in the environment. This runs before the test
    // body, so the variable is in place when the harness is built there.
    void SetUp() override { ::setenv("SDL_AUDIODRIVER", "dummy", 0); }
    // The harness is passed in and not held by the fixture, so that a test can choose its data
    // folder or start the game twice.
    void ToStartScreen(GameHarness& game) {
        ASSERT_TRUE(game.Boot());
        ASSERT_TRUE(game.RunUntil([] { return game::Gameplay::Instance.Get() != nullptr; }, 8));
        ASSERT_TRUE(game.RunUntil([] { return Shown(std::string(kPanel) + "TallButton"); }, 5));
        game.Frames(10);
    }
};

TEST_F(Upgrades, ANewPlayerSeesThreeCardsAtLevelOneAboveThePlayButton) {
    GameHarness game;
    ToStartScreen(game);
    for (const char* card : {"TallButton", "WeightButton", "SpeedButton"}) {
        const std::string path = std::string(kPanel) + card + "/";
        SCOPED_TRACE(path);
        // The label is one above the stored level: a new record holds 0 and the card reads "Level
        // 1".
        EXPECT_EQ(Label(card, "Level"), "Level 1");
        EXPECT_EQ(Label(card, "CoinLayer/Cost"), "50");
        EXPECT_FALSE(Shown(path + "CoinLayer")) << "a new player has no coins";
        EXPECT_TRUE(Shown(path + "FreeLayer"));
    }
    // The cards sit clear of the play button and of where the finger holds to run.
    const Rect play = GameObject::Find("Canvas/Hud/StartPanel/StartButton")
                          ->GetComponent<RectTransform>()
                          ->ScreenRect();
    // Twice the centre's y is the full height, so the point lies at 35% of it: on a screen 1920
    // high, 960 * 2 * 0.35 = 672. Y grows upwards, as the check that the cards are above the play
    // button shows.
    const Vec2 hold = {game.ScreenCentre().x, game.ScreenCentre().y * 2 * 0.35f};
    for (const char* card : {"TallButton", "WeightButton", "SpeedButton"}) {
        const Rect r = GameObject::Find(std::string(kPanel) + card)
                           ->GetComponent<RectTransform>()
                           ->ScreenRect();
        EXPECT_GT(r.min().y, play.max().y) << card;
        EXPECT_FALSE(r.Contains(hold)) << card;
    }
}

TEST_F(Upgrades, CoinsBuyATallLevelThatGrowsTheCharacterAndIsSaved) {
    // The process id keeps test processes running side by side out of each other's folder. It is
    // emptied first, since an old record would change the starting levels and prices.
    auto dir = std::filesystem::temp_directory_path() /
               ("qv_upgrades_saved_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    {
        // The inner scope ends this game before the next one opens the same folder, so the second
        // can know the levels only from what was saved.
        GameHarness game({}, dir);
        ToStartScreen(game);
        // Enough for exactly the two purchases below: 110 - 50 = 60 after the tall level, then 60
        // - 50 = 10 after the speed level.
        profile()->SetCoins(110);
        game.Frames(2);
        EXPECT_TRUE(Shown(std::string(kPanel) + "TallButton/CoinLayer"));
        ASSERT_NE(Character(), nullptr);
        const float tallBefore = Character()->Tall;

        ASSERT_TRUE(game.Tap(std::string(kPanel) + "TallButton"));
        game.Frames(5);
        EXPECT_EQ(profile()->Coins(), 60);
        EXPECT_EQ(profile()->Tall_lv(), 1);
        EXPECT_NEAR(Character()->Tall, tallBefore + 0.01f, 1e-4f) << "one hundredth taller";
        EXPECT_EQ(Label("TallButton", "Level"), "Level 2");
        EXPECT_EQ(Label("TallButton", "CoinLayer/Cost"), "60");
        // 60 coins still pay for the 50 of the others, and exactly for the next tall level.
        EXPECT_TRUE(Shown(std::string(kPanel) + "WeightButton/CoinLayer"));
        EXPECT_TRUE(Shown(std::string(kPanel) + "TallButton/CoinLayer"));

        ASSERT_TRUE(game.Tap(std::string(kPanel) + "SpeedButton"));
        game.Frames(5);
        EXPECT_EQ(profile()->Coins(), 10);
        EXPECT_EQ(profile()->Speed_lv(), 1);
        // The 10 coins left cover neither the 60 of the next tall level nor the 50 of weight, so
        // each card falls back to its free face.
        for (const char* card : {"TallButton", "WeightButton", "SpeedButton"})
            EXPECT_TRUE(Shown(std::string(kPanel) + card + "/FreeLayer")) << card;
        game.Frames(5);
        const nlohmann::json saved = SavedUser();
        // The default of -1 tells a key that was never written from a stored level 0, which is
        // what the weight check needs.
        EXPECT_EQ(saved.value("tall_lv", -1), 1);
        EXPECT_EQ(saved.value("speed_lv", -1), 1);
        EXPECT_EQ(saved.value("weight_lv", -1), 0);
        game.Quit();
    }
    {
        GameHarness game({}, dir);
        ToStartScreen(game);
        EXPECT_EQ(Label("TallButton", "Level"), "Level 2");
        EXPECT_EQ(Label("SpeedButton", "Level"), "Level 2");
        EXPECT_EQ(Label("WeightButton", "Level"), "Level 1");
        game.Quit();
    }
    std::filesystem::remove_all(dir);
}

TEST_F(Upgrades, WithTooFewCoinsARewardedAdPaysForAWeightLevel) {
    GameHarness game;
    ToStartScreen(game);
    // Below the price of 50, so the tap on the card has to go through the ad.
    profile()->SetCoins(20);
    const std::string card = std::string(kPanel) + "WeightButton";
    // The demo network needs a moment to fill an ad; the card is greyed out until then.
    ASSERT_TRUE(game.RunUntil(
        [&] { return GameObject::Find(card)->GetComponent<Button>()->interactable; }, 10));
    ASSERT_NE(Character(), nullptr);
    // Read before the tap, because the character changes as soon as the level is granted.
    const float weightBefore = Character()->Weight;
    ASSERT_TRUE(game.Tap(card));
    // The level rises only after the ad has played, so the test waits for it and not for a fixed
    // number of frames.
    ASSERT_TRUE(game.RunUntil([] { return profile()->Weight_lv() == 1; }, 15));
    game.Frames(5);
    EXPECT_EQ(profile()->Coins(), 20) << "the ad pays, not the coins";
    EXPECT_GT(Character()->Weight, weightBefore);
    EXPECT_EQ(Label("WeightButton", "Level"), "Level 2");
    EXPECT_EQ(SavedUser().value("weight_lv", -1), 1);
}

TEST_F(Upgrades, ThePanelLeavesWithTheStartScreen) {
    GameHarness game;
    ToStartScreen(game);
    ASSERT_TRUE(game.Tap("StartButton"));
    game.Frames(5);
    EXPECT_FALSE(Shown(std::string(kPanel) + "TallButton"));
}

}  // namespace
}  // namespace qv::testing
