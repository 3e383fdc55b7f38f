// A won level's coins fly to the counter: the counter keeps what it showed when the level ended
// while the result screen credits the payout, and once back in the city (the counter in view)
// the coin icons fly to it and it rises icon by icon to the saved count. The fly only shows:
// what is saved is the same before and after it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/storage/prefs.h"
#include "engine/ui/text.h"
#include "game/core/profile.h"
#include "game/core/user_data.h"
#include "game/ui/global_coin.h"
#include "tests/testing/game_harness.h"

namespace qv::testing {
namespace {

constexpr const char* kCounter = "Canvas/Hud/TopBar/Coins/Value";
constexpr const char* kFly = "Canvas/Hud/CoinFly";

int CounterShows(GameHarness& game) {
    GameObject* value = game.Find(kCounter);
    auto* text = value ? value->GetComponent<Text>() : nullptr;
    return text ? std::stoi(text->text) : -1;
}

int CoinIconsFlying(GameHarness& game) {
    GameObject* fly = game.Find(kFly);
    if (!fly) return -1;
    int n = 0;
    for (int i = 0; i < fly->transform()->childCount(); ++i)
        n += fly->transform()->GetChild(i)->gameObject()->activeSelf();
    return n;
}

int SavedCoinCount() {
    game::UserData save;
    return game::UserData::FromJson(Prefs::GetString(game::Profile::SAVE_NAME, "{}"), save)
               ? save.coins
               : -1;
}

TEST(PayoutFly, TheWonCoinsFlyToTheCounterWhichEndsAtTheSavedCount) {
    GameHarness game;
    int atLevelEnd = -1, paid = -1;
    ASSERT_TRUE(WinIntoTheCity(
        game,
        [&] {
            atLevelEnd = game::Profile::Instance()->Coins();
            EXPECT_EQ(CounterShows(game), atLevelEnd);
        },
        [&] {
            paid = game::Profile::Instance()->Coins();
            EXPECT_GT(paid, atLevelEnd) << "the level pays coins";
            EXPECT_EQ(CounterShows(game), atLevelEnd) << "the counter waits for the fly";
            EXPECT_EQ(CoinIconsFlying(game), 0);
        }));
    const int saved = SavedCoinCount();
    EXPECT_EQ(saved, paid);

    int mostIcons = 0;
    bool roseBetween = false;
    ASSERT_TRUE(game.RunUntil(
        [&] {
            mostIcons = std::max(mostIcons, CoinIconsFlying(game));
            const int shown = CounterShows(game);
            roseBetween |= shown > atLevelEnd && shown < paid;
            return mostIcons > 0 && CoinIconsFlying(game) == 0 && shown == paid;
        },
        5))
        << "shown " << CounterShows(game) << " of " << paid;
    EXPECT_EQ(mostIcons, 10) << "every coin icon flies";
    EXPECT_TRUE(roseBetween) << "the counter rises as the icons arrive";
    game.Seconds(0.5);
    EXPECT_EQ(CounterShows(game), paid);
    EXPECT_EQ(game::Profile::Instance()->Coins(), paid) << "the fly pays nothing";
    EXPECT_EQ(SavedCoinCount(), saved);
    auto* counter = game.Find("Canvas/Hud/TopBar/Coins")->GetComponent<game::GlobalCoin>();
    EXPECT_FALSE(counter->held()) << "later changes show at once again";
}

}  // namespace
}  // namespace qv::testing
