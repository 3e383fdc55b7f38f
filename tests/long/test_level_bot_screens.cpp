// The level bot on the screens between runs: it follows the item-shop guide through the shop,
// lets the last level's payouts count up before it quits, and gives up on a screen it finds no
// way past with a message and a failing status instead of spinning for ever.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "game/bot/level_bot.h"
#include "game/core/profile.h"
#include "game/level/gameplay.h"
#include "game/shop/shop_manager.h"
#include "tests/testing/game_harness.h"
#include "tests/testing/harness.h"

namespace qv::testing {
namespace {

std::string RunGame(const std::string& args) {
    return RunCommand("SDL_AUDIODRIVER=dummy timeout 600 '" + std::string(QV_GAME_BINARY) + "' " +
                      args)
        .output;
}

TEST(LevelBotScreens, FollowsTheItemShopGuideAndPlaysOn) {
    LaunchOptions options;
    options.autoplay = true;
    options.levelFrom = 12;
    options.levelTo = 13;
    GameHarness game(options);
    ASSERT_TRUE(game.Boot());
    auto* bot = FindObjectOfType<game::LevelBot>();
    ASSERT_NE(bot, nullptr);
    bot->quitAtEnd = false;
    ASSERT_TRUE(game.RunUntil([] { return game::Gameplay::Instance.Get() != nullptr; }, 10));
    // Money enough for the first item: the start screen's shop button starts the guide, which
    // holds the start button until the item is put on.
    game::ShopManager::Instance()->SetItemShopUnlocked(true);
    game::Profile::Instance()->SetMoney(30);
    ASSERT_TRUE(game.RunUntil([&] { return bot->played >= 2; }, 900)) << "the bot is stuck";
    EXPECT_EQ(game::ShopManager::Instance()->ItemShopGuideState(), 2);
    EXPECT_EQ(game::ShopManager::Instance()->CurrentItem(), "item1");
    EXPECT_EQ(bot->wins, 2);
    EXPECT_EQ(Application::exitCode(), 0);
}

TEST(LevelBotScreens, GivesUpOnAScreenWithNoWayOn) {
    LaunchOptions options;
    options.autoplay = true;
    options.level = 3;
    GameHarness game(options);
    ASSERT_TRUE(game.Boot());
    auto* bot = FindObjectOfType<game::LevelBot>();
    ASSERT_NE(bot, nullptr);
    ASSERT_TRUE(game.RunUntil([] { return game::Gameplay::Instance.Get() != nullptr; }, 10));
    // A start screen without its start button.
    game.RunUntil(
        [&] {
            if (GameObject* start = game.Find("StartButton")) start->SetActive(false);
            return Application::quitRequested();
        },
        200);
    EXPECT_TRUE(Application::quitRequested()) << "the bot waits for ever";
    EXPECT_EQ(Application::exitCode(), 3);
    EXPECT_EQ(bot->played, 0);
}

// The last level of a bot run is paid in full before the app quits: the saved coins hold the
// level's gems and its boss payout counted up by the result screen.
TEST(LevelBotScreens, TheLastLevelsPayoutIsSavedBeforeQuitting) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("qv_bot_payout_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    const std::string data = " --data-dir '" + dir.string() + "'";
    const std::string out = RunGame("--headless --autoplay --levels 1-1 --seed 1" + data);
    int level = 0, coins = -1;
    char result[16] = {};
    float power = 0;
    ASSERT_EQ(
        std::sscanf(out.c_str(), "level %d %15s power %f coins %d", &level, result, &power, &coins),
        4)
        << out;
    ASSERT_EQ(std::string(result), "won");
    const std::string saved = RunGame("--prefs-get user.dat" + data);
    const auto record = nlohmann::json::parse(saved, nullptr, false);
    ASSERT_FALSE(record.is_discarded()) << saved;
    EXPECT_GT(record["coins"].get<int>(), coins) << "the boss payout was not counted in";
    EXPECT_EQ(record["level"], 2);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace qv::testing
