// The shop as a player uses it: opened over the start screen, tabs, buying and putting on looks,
// the item-shop guide, closing; checked against what the screen shows and what was saved.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/app/window.h"
#include "engine/assets/prefab.h"
#include "engine/assets/resources.h"
#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/render_texture.h"
#include "engine/render/renderer.h"
#include "engine/services/service_settings.h"
#include "engine/storage/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "game/ads/base_ads_manager.h"
#include "game/core/profile.h"
#include "game/core/scene_master.h"
#include "game/game_hooks.h"
#include "game/level/gameplay.h"
#include "game/run/player.h"
#include "game/shop/screen/shop_button.h"
#include "game/shop/screen/shop_look_rules.h"
#include "game/shop/screen/shop_preview_stage.h"
#include "game/shop/screen/shop_scene.h"
#include "game/shop/shop_manager.h"
#include "tests/testing/game_harness.h"

namespace qv::testing {
namespace {

constexpr const char* kSkins = "ShopCanvas/Panel/SkinGroup/";
constexpr const char* kItems = "ShopCanvas/Panel/ItemGroup/";

std::string Label(const std::string& path) {
    GameObject* g = GameObject::Find(path);
    Text* t = g ? g->GetComponent<Text>() : nullptr;
    return t ? t->text : "<none>";
}

nlohmann::json Saved(const char* key) {
    return nlohmann::json::parse(Prefs::GetString(key, "{}"));
}

bool Played(const std::string& clip) {
    const auto& plays = AudioSystem::recentPlays();
    return std::find(plays.begin(), plays.end(), clip) != plays.end();
}

class ShopScreen : public ::testing::Test {
protected:
    void SetUp() override { ::setenv("SDL_AUDIODRIVER", "dummy", 0); }

    /// Boots to the start screen, sets the balances and opens the shop as its button does.
    void Open(int coins, int money = 0) {
        ASSERT_TRUE(game.Boot());
        ASSERT_TRUE(game.RunUntil([] { return game::Gameplay::Instance.Get() != nullptr; }, 8));
        game.Frames(10);
        profile()->SetCoins(coins);
        profile()->SetMoney(money);
        Reopen();
    }
    void Reopen() {
        game::SceneMaster::Instance()->OpenScene(game::SceneID::Shop);
        ASSERT_TRUE(game.RunUntil([] { return Screen() != nullptr; }, 5));
        game.Frames(3);
        AudioSystem::ResetCounters();
    }
    void TapAndWait(const std::string& path) {
        ASSERT_TRUE(game.Tap(path)) << path;
        game.Frames(2);
    }
    static game::ShopScene* Screen() { return FindObjectOfType<game::ShopScene>(); }
    static game::Profile* profile() { return game::Profile::Instance(); }
    static game::ShopManager* shop() { return game::ShopManager::Instance(); }

    GameHarness game;
};

TEST_F(ShopScreen, FirstOpeningShowsTheSkinsWithDefaultsWornAndPrices) {
    Open(0);
    EXPECT_FALSE(Played("bubble"));
    EXPECT_EQ(Screen()->currentTab, "skin");
    EXPECT_TRUE(Shown("ShopCanvas/Panel/SkinGroup"));
    EXPECT_FALSE(Shown("ShopCanvas/Panel/HatGroup"));
    EXPECT_FALSE(Shown("ShopCanvas/Panel/ItemGroup"));
    EXPECT_FALSE(Shown("ShopCanvas/Tabs/ItemTab")) << "the item tab opens at level 10";
    EXPECT_EQ(Label("ShopCanvas/FreeCoins/Amount"), "400");

    const std::string skin0 = std::string(kSkins) + "Slot0/";
    EXPECT_TRUE(Shown(skin0 + "Selected"));
    EXPECT_FALSE(Shown(skin0 + "CoinGroup"));
    EXPECT_FALSE(Shown(skin0 + "PlayGroup"));
    const char* prices[] = {"", "500", "500", "500", "1000", "1000", "1500", "1500"};
    for (int i = 1; i < 12; ++i) {
        const std::string slot = kSkins + ("Slot" + std::to_string(i)) + "/";
        SCOPED_TRACE(slot);
        EXPECT_FALSE(Shown(slot + "Selected"));
        EXPECT_EQ(Shown(slot + "CoinGroup"), i <= 7);
        EXPECT_EQ(Shown(slot + "PlayGroup"), i >= 8);
        if (i <= 7) {
            EXPECT_EQ(Label(slot + "CoinGroup/CoinTxt"), prices[i]);
        }
    }
    // Hat and item defaults are worn too.
    for (const auto* slots : {&Screen()->hatViews, &Screen()->itemViews}) {
        ASSERT_EQ(slots->size(), 12u);
        EXPECT_TRUE(slots->front().Get()->selectedObject.Get()->activeSelf());
    }

    // The preview wears the current looks and turns.
    game::Player* body = Screen()->Player.Get();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->savedMaterial, game::ShopManager::GetSkinMaterial("skin0"));
    const Quat before = body->transform()->rotation();
    game.Seconds(1);
    EXPECT_GT(std::abs(glm::dot(before, body->transform()->rotation()) - 1.f), 1e-4f);
}

TEST_F(ShopScreen, ExactCoinsBuyASkinWhichIsPutOnAndSaved) {
    Open(500);
    const std::string slot = std::string(kSkins) + "Slot1";
    auto* price = GameObject::Find(slot + "/CoinGroup/CoinTxt")->GetComponent<Text>();
    EXPECT_EQ(price->color, game::PriceColorsFor(true).text);

    TapAndWait(slot);
    EXPECT_EQ(profile()->Coins(), 0);
    EXPECT_EQ(shop()->CurrentSkin(), "skin1");
    EXPECT_TRUE(Played("collect-04"));
    EXPECT_TRUE(Shown(slot + "/Selected"));
    EXPECT_FALSE(Shown(slot + "/CoinGroup"));
    EXPECT_FALSE(Shown(std::string(kSkins) + "Slot0/Selected"));
    // The coin change re-coloured the other slots: 0 coins buy nothing.
    auto* other =
        GameObject::Find(std::string(kSkins) + "Slot2/CoinGroup/CoinTxt")->GetComponent<Text>();
    EXPECT_EQ(other->color, game::PriceColorsFor(false).text);
    EXPECT_EQ(Screen()->Player.Get()->savedMaterial, game::ShopManager::GetSkinMaterial("skin1"));

    nlohmann::json record = Saved(game::ShopManager::SAVE_NAME);
    EXPECT_EQ(record["currentSkin"], "skin1");
    EXPECT_NE(std::find(record["owned"].begin(), record["owned"].end(), "skin1"),
              record["owned"].end());
    game.Seconds(0.5);
    EXPECT_EQ(Saved("user.dat")["coins"], 0);
}

TEST_F(ShopScreen, TooFewCoinsAndTheWornLookDoNothing) {
    Open(499);
    TapAndWait(std::string(kSkins) + "Slot1");
    TapAndWait(std::string(kSkins) + "Slot0");
    EXPECT_EQ(profile()->Coins(), 499);
    EXPECT_EQ(shop()->CurrentSkin(), "skin0");
    EXPECT_FALSE(shop()->Owned("skin1"));
    EXPECT_EQ(AudioSystem::playCount(), 0);
}

TEST_F(ShopScreen, TabsSwitchWithASoundAndOwnedLooksArePutOnAgain) {
    Open(1000);
    TapAndWait("ShopCanvas/Tabs/HatTab");
    EXPECT_TRUE(Played("bubble"));
    EXPECT_EQ(Screen()->currentTab, "hat");
    EXPECT_TRUE(Shown("ShopCanvas/Panel/HatGroup"));
    EXPECT_FALSE(Shown("ShopCanvas/Panel/SkinGroup"));
    auto* hatHeader = GameObject::Find("ShopCanvas/Tabs/HatTab")->GetComponent<Image>();
    EXPECT_EQ(hatHeader->sprite, Resources::Load<Sprite>(game::kTabChosenSprite));

    TapAndWait("ShopCanvas/Panel/HatGroup/Slot2");
    EXPECT_EQ(shop()->CurrentHat(), "hat2");
    AudioSystem::ResetCounters();
    TapAndWait("ShopCanvas/Panel/HatGroup/Slot0");
    EXPECT_EQ(shop()->CurrentHat(), "hat0");
    EXPECT_TRUE(Played("collect-03"));
    EXPECT_EQ(profile()->Coins(), 500);
    EXPECT_EQ(Saved(game::ShopManager::SAVE_NAME)["currentHat"], "hat0");
    // Each hat put on replaced the one before on the preview's head.
    game.Frames(2);
    Transform* head = Screen()->Player.Get()->Head()->transform();
    int hats = 0;
    for (int i = 0; i < head->childCount(); ++i)
        if (head->GetChild(i)->gameObject()->name.find("hat") != std::string::npos) ++hats;
    EXPECT_EQ(hats, 1);

    // Closing and opening again starts on the skins, without the tab sound.
    TapAndWait("ShopCanvas/CloseButton");
    ASSERT_TRUE(game.RunUntil([] { return !SceneLoaded("Shop"); }, 5));
    Reopen();
    EXPECT_EQ(Screen()->currentTab, "skin");
    EXPECT_FALSE(Played("bubble"));
}

TEST_F(ShopScreen, ItemGuideLocksTheScreenUntilItem1IsBought) {
    ASSERT_TRUE(game.Boot());
    ASSERT_TRUE(game.RunUntil([] { return game::Gameplay::Instance.Get() != nullptr; }, 8));
    shop()->SetItemShopUnlocked(true);
    profile()->SetMoney(50);
    profile()->SetCoins(5000);
    ASSERT_EQ(shop()->ItemShopGuideState(), 1);
    Reopen();
    EXPECT_TRUE(Shown("ShopCanvas/GuideHand1"));
    EXPECT_FALSE(Shown("ShopCanvas/GuideHand2"));

    // Everything but the item tab is locked.
    TapAndWait("ShopCanvas/CloseButton");
    TapAndWait("ShopCanvas/FreeCoins/GetCoinButton");
    TapAndWait("ShopCanvas/Tabs/HatTab");
    TapAndWait(std::string(kSkins) + "Slot1");
    game.Seconds(0.5);
    EXPECT_TRUE(SceneLoaded("Shop"));
    EXPECT_EQ(Screen()->currentTab, "skin");
    EXPECT_EQ(profile()->Coins(), 5000);
    EXPECT_EQ(AudioSystem::playCount(), 0);

    TapAndWait("ShopCanvas/Tabs/ItemTab");
    EXPECT_TRUE(Shown("ShopCanvas/Panel/ItemGroup"));
    EXPECT_FALSE(Shown("ShopCanvas/GuideHand1"));
    EXPECT_TRUE(Shown("ShopCanvas/GuideHand2"));
    TapAndWait(std::string(kItems) + "Slot2");
    EXPECT_FALSE(shop()->Owned("item2"));

    // item1 costs 5: bought with money, worn, the guide ends and the tip pops up.
    TapAndWait(std::string(kItems) + "Slot1");
    EXPECT_EQ(profile()->Money(), 45);
    EXPECT_EQ(shop()->CurrentItem(), "item1");
    EXPECT_EQ(shop()->ItemShopGuideState(), 2);
    EXPECT_FALSE(Shown("ShopCanvas/GuideHand2"));
    EXPECT_TRUE(Shown("ShopCanvas/ItemTips"));
    EXPECT_EQ(Screen()->Player.Get()->currentItemId, "item1");
    EXPECT_EQ(Saved(game::ShopManager::SAVE_NAME)["itemShopGuideState"], 2);

    game.Seconds(0.6);
    TapAndWait("ShopCanvas/ItemTips/OkButton");
    game.Seconds(0.6);
    EXPECT_FALSE(Shown("ShopCanvas/ItemTips"));
    TapAndWait("ShopCanvas/CloseButton");
    EXPECT_TRUE(game.RunUntil([] { return !SceneLoaded("Shop"); }, 5));
    EXPECT_EQ(Saved("user.dat")["money"], 45);
}

// However the item guide starts, a player can finish it (or it gets out of the way): it locks
// close, start, settings and tasks until its step is done, and that state is saved.
TEST_F(ShopScreen, ItemGuideIsAlwaysCompletable) {
    ASSERT_TRUE(game.Boot());
    ASSERT_TRUE(game.RunUntil([] { return game::Gameplay::Instance.Get() != nullptr; }, 8));
    shop()->SetItemShopUnlocked(true);

    // The guide's item already worn when the guide starts (the cheapest item left is then 10):
    // tapping it is the guide's step.
    shop()->Unlock("item1", true);
    profile()->SetMoney(10);
    ASSERT_EQ(shop()->ItemShopGuideState(), 1);
    Reopen();
    TapAndWait("ShopCanvas/Tabs/ItemTab");
    TapAndWait(std::string(kItems) + "Slot1");
    EXPECT_EQ(shop()->ItemShopGuideState(), 2) << "the worn guide item ends the guide";
    EXPECT_FALSE(Shown("ShopCanvas/GuideHand2"));
    EXPECT_EQ(profile()->Money(), 10) << "nothing was bought";
    TapAndWait("ShopCanvas/CloseButton");
    EXPECT_TRUE(game.RunUntil([] { return !SceneLoaded("Shop"); }, 5));

    // A guide with its item neither owned nor affordable waits for the money instead of
    // locking the screen; the close button works.
    shop()->SetItemShopGuideState(1);
    std::erase(shop()->data->owned, "item1");
    shop()->SetCurrentItem("item0");
    profile()->SetMoney(0);
    Reopen();
    EXPECT_EQ(shop()->ItemShopGuideState(), 0);
    EXPECT_FALSE(Shown("ShopCanvas/GuideHand1"));
    TapAndWait("ShopCanvas/CloseButton");
    EXPECT_TRUE(game.RunUntil([] { return !SceneLoaded("Shop"); }, 5));

    // The guide starting while the shop is up shows its hand there, at exactly the price of
    // the cheapest item: every test of "enough money" agrees on that.
    Reopen();
    profile()->SetMoney(4);
    game.Frames(2);
    EXPECT_EQ(shop()->ItemShopGuideState(), 0) << "4 is short of 5";
    profile()->SetMoney(5);
    game.Frames(2);
    EXPECT_EQ(shop()->ItemShopGuideState(), 1) << "exactly 5 starts the guide";
    EXPECT_TRUE(Shown("ShopCanvas/GuideHand1"));
    TapAndWait("ShopCanvas/Tabs/ItemTab");
    EXPECT_TRUE(Shown("ShopCanvas/GuideHand2"));
    TapAndWait(std::string(kItems) + "Slot1");
    EXPECT_EQ(shop()->ItemShopGuideState(), 2);
    EXPECT_EQ(profile()->Money(), 0);
}

// The first hand of the guide points at the item tab, not at a control the guide locks: its
// fingertip (the bottom of the picture) is on the tab and it leaves the free-coins button clear.
TEST_F(ShopScreen, FirstGuideHandPointsAtTheItemTab) {
    ASSERT_TRUE(game.Boot());
    ASSERT_TRUE(game.RunUntil([] { return game::Gameplay::Instance.Get() != nullptr; }, 8));
    shop()->SetItemShopUnlocked(true);
    profile()->SetMoney(50);
    Reopen();
    ASSERT_TRUE(Shown("ShopCanvas/GuideHand1"));
    const auto rect = [](const char* path) {
        return GameObject::Find(path)->GetComponent<RectTransform>()->ScreenRect();
    };
    // Read before the bob has lifted it.
    const Rect hand = rect("ShopCanvas/GuideHand1");
    const Rect tab = rect("ShopCanvas/Tabs/ItemTab");
    const Rect getCoins = rect("ShopCanvas/FreeCoins/GetCoinButton");
    const Vec2 tip{hand.x + hand.width * 0.5f, hand.y};  // y from the bottom of the screen
    EXPECT_TRUE(tip.x > tab.x && tip.x < tab.x + tab.width && tip.y > tab.y &&
                tip.y < tab.y + tab.height)
        << "fingertip " << tip.x << "," << tip.y << " off the item tab";
    const bool overlaps =
        hand.x < getCoins.x + getCoins.width && getCoins.x < hand.x + hand.width &&
        hand.y < getCoins.y + getCoins.height && getCoins.y < hand.y + hand.height;
    EXPECT_FALSE(overlaps) << "the hand covers the free-coins button";
}

// Level 10 opens the item shop on its start screen: the money counter shows from the first
// frame, whichever of the counter and the shop button wakes first.
TEST(StartScreen, Level10ShowsTheMoneyCounterTheFirstTime) {
    LaunchOptions options;
    options.level = 10;
    GameHarness game(options);
    ASSERT_TRUE(game.Boot());
    ASSERT_TRUE(game.RunUntil([] { return game::Gameplay::Instance.Get() != nullptr; }, 8));
    game.Frames(3);
    EXPECT_TRUE(game::ShopManager::Instance()->ItemShopUnlocked());
    EXPECT_TRUE(Shown("Canvas/Hud/TopBar/Money"));
}

// The cash counter follows a purchase paid in cash (coins do not move, so only the money
// change can tell it).
TEST_F(ShopScreen, TheCashCounterShowsWhatIsLeftAfterAnItemIsBought) {
    ASSERT_TRUE(game.Boot());
    ASSERT_TRUE(game.RunUntil([] { return game::Gameplay::Instance.Get() != nullptr; }, 8));
    shop()->SetItemShopUnlocked(true);
    shop()->SetItemShopGuideState(2);
    profile()->SetMoney(500);
    Reopen();
    EXPECT_EQ(Label("ShopCanvas/Wallet/Money/MoneyText"), "500");
    TapAndWait("ShopCanvas/Tabs/ItemTab");
    TapAndWait(std::string(kItems) + "Slot1");
    ASSERT_EQ(profile()->Money(), 495);
    EXPECT_EQ(Label("ShopCanvas/Wallet/Money/MoneyText"), "495");
}

// The preview character is drawn at the size it is shown (one texture pixel per screen pixel),
// not squeezed from a texture of another size.
TEST_F(ShopScreen, ThePreviewIsDrawnAtTheSizeItIsShown) {
    Open(0);
    GameObject* preview = GameObject::Find("ShopCanvas/Stage/Preview");
    ASSERT_NE(preview, nullptr);
    const Rect shown = preview->GetComponent<RectTransform>()->ScreenRect();
    const auto* texture = preview->GetComponent<game::ShopPreviewStage>()->texture();
    ASSERT_NE(texture, nullptr);
    // Twice the shown pixels each way: every window pixel averages four drawn ones.
    EXPECT_EQ(texture->width, 2 * int(std::lround(shown.width)));
    EXPECT_EQ(texture->height, 2 * int(std::lround(shown.height)));
}

TEST(ShopPreviewSize, TheTextureIsNeverSmallerThanTheSlotAndGrowsNoFurtherThanTheLimit) {
    struct Case {
        float shownWidth, shownHeight;
        int supersample, width, height;
    };
    static_assert(game::ShopPreviewStage::kMaxTextureSide == 2048);
    const Case cases[] = {
        {290, 220, 2, 580, 440},  // a 540 x 960 window
        {290.4f, 219.6f, 2, 580, 440},
        {773, 587, 2, 1546, 1174},   // a 1440 x 2560 phone
        {1024, 600, 2, 2048, 1200},  // twice reaches the limit exactly
        {1100, 800, 2, 1100, 800},   // twice would pass the limit: one to one
        {3000, 900, 2, 3000, 900},   // wider than the limit already: still one to one
        {290, 220, 3, 870, 660},
        {1000, 500, 3, 2000, 1000},  // three times would pass the limit, twice fits
        {4, 4, 2, 32, 32},           // a laid-out-to-nothing image keeps a small texture
        {290, 220, 0, 290, 220},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.shownWidth) + " x " + std::to_string(c.shownHeight) + " at " +
                     std::to_string(c.supersample));
        int w = 0, h = 0;
        game::ShopPreviewStage::TextureSizeFor(c.shownWidth, c.shownHeight, c.supersample, &w, &h);
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
    }
}

TEST_F(ShopScreen, SkinChangeWhileItem10IsWornShowsItem10Again) {
    ASSERT_TRUE(game.Boot());
    ASSERT_TRUE(game.RunUntil([] { return game::Gameplay::Instance.Get() != nullptr; }, 8));
    shop()->SetItemShopGuideState(2);
    shop()->Unlock("item10", true);
    shop()->Unlock("skin3", false);
    Reopen();
    game::Player* body = Screen()->Player.Get();
    ASSERT_NE(body, nullptr);
    ASSERT_EQ(body->currentItemId, "item10");
    const size_t models = body->itemModels.size();
    auto before = body->itemModels.empty() ? nullptr : body->itemModels.front().Get();
    TapAndWait(std::string(kSkins) + "Slot3");
    EXPECT_EQ(body->savedMaterial, game::ShopManager::GetSkinMaterial("skin3"));
    EXPECT_EQ(body->itemModels.size(), models);
    if (before) {
        EXPECT_NE(body->itemModels.front().Get(), before) << "item10 was shown again";
    }
}

TEST_F(ShopScreen, FreeCoinsAreGrantedAfterTheRewardedAd) {
    Open(100);
    // The demo network may still be filling an ad: tap until one plays; a headless run watches
    // it to the end.
    EXPECT_TRUE(game.RunUntil(
        [&] {
            if (profile()->Coins() != 100) return true;
            if (game.frame() % 120 == 0) game.Tap("ShopCanvas/FreeCoins/GetCoinButton");
            return false;
        },
        60));
    EXPECT_EQ(profile()->Coins(), 500);
    EXPECT_TRUE(Played("levelup"));
}

TEST(ShopFreeCoins, TheGetButtonIsVisiblyOffWhileNoAdIsReadyAndATapThenPaysNothing) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    const std::string fill = ServiceSettings::EnvironmentName(setting::kAdsDemoFillRate);
    struct Row {
        const char* name;
        const char* fillRate;
        bool adComes;
    } rows[] = {{"no ad ever fills", "0", false}, {"every ad fills", "1", true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ::setenv(fill.c_str(), row.fillRate, 1);
        ServiceSettings::Reload();
        {
            GameHarness game;
            ASSERT_TRUE(game.Boot());
            ASSERT_TRUE(game.RunUntil([] { return game::Gameplay::Instance.Get() != nullptr; }, 8));
            game::Profile::Instance()->SetCoins(100);
            game::SceneMaster::Instance()->OpenScene(game::SceneID::Shop);
            ASSERT_TRUE(game.RunUntil([] { return FindObjectOfType<game::ShopScene>(); }, 5));
            auto* button =
                GameObject::Find("ShopCanvas/FreeCoins/GetCoinButton")->GetComponent<Button>();
            auto* face =
                GameObject::Find("ShopCanvas/FreeCoins/GetCoinButton/Face")->GetComponent<Image>();
            auto ready = [] { return game::BaseAdsManager::INSTANCE()->RewardedAdsIsReady(); };
            // Off on opening, ad or no ad: the first look comes a moment later.
            game.Frames(2);
            EXPECT_FALSE(button->IsInteractable());
            game.Frames(30);
            EXPECT_LT(face->FinalColor(face->color, 1).a, 0.75f) << "greyed out, not only inert";
            EXPECT_TRUE(game.Tap("ShopCanvas/FreeCoins/GetCoinButton"));
            game.Seconds(1);
            EXPECT_EQ(game::Profile::Instance()->Coins(), 100) << "a tap on it does nothing";

            const bool on = game.RunUntil([&] { return button->IsInteractable(); }, 5);
            EXPECT_EQ(on, row.adComes);
            EXPECT_EQ(ready(), row.adComes);
            if (row.adComes) {
                game.Frames(30);
                EXPECT_GT(face->FinalColor(face->color, 1).a, 0.97f) << "full colour again";
                EXPECT_TRUE(game.RunUntil(
                    [&] {
                        if (game.frame() % 120 == 0) game.Tap("ShopCanvas/FreeCoins/GetCoinButton");
                        return game::Profile::Instance()->Coins() != 100;
                    },
                    60));
                EXPECT_EQ(game::Profile::Instance()->Coins(), 500);
            }
        }
        ::unsetenv(fill.c_str());
        ServiceSettings::Reload();
    }
}

TEST_F(ShopScreen, AnAdOnlySkinIsUnlockedAndPutOnByItsAd) {
    Open(0);
    const std::string slot = std::string(kSkins) + "Slot8";
    // The slot answers only once an ad is ready (its ad check looks every 2 s).
    EXPECT_TRUE(game.RunUntil(
        [&] {
            if (shop()->Owned("skin8")) return true;
            if (game.frame() % 120 == 0) game.Tap(slot);
            return false;
        },
        60));
    game.Frames(12);  // the look is granted 0.1 s after the reward
    EXPECT_EQ(shop()->CurrentSkin(), "skin8");
    EXPECT_FALSE(Shown(slot + "/PlayGroup"));
    EXPECT_TRUE(Shown(slot + "/Selected"));
    EXPECT_EQ(Screen()->Player.Get()->savedMaterial, game::ShopManager::GetSkinMaterial("skin8"));
    EXPECT_EQ(Saved(game::ShopManager::SAVE_NAME)["currentSkin"], "skin8");
}

TEST_F(ShopScreen, StartScreenButtonShowsItsBadgeAndOpensTheShop) {
    ASSERT_TRUE(game.Boot());
    ASSERT_TRUE(game.RunUntil([] { return game::Gameplay::Instance.Get() != nullptr; }, 8));
    profile()->SetCoins(500);
    // The start screen nests the button template; placed here as the start screen does.
    auto prefab = Resources::Load<Prefab>("Prefabs/Shop/ShopButton");
    ASSERT_TRUE(prefab && prefab->root);
    GameObject* panel = game.Find("StartPanel");
    ASSERT_NE(panel, nullptr);
    auto* button =
        Instantiate(prefab->root.get(), panel->transform())->GetComponent<game::ShopButton>();
    ASSERT_NE(button, nullptr);
    // Over the start screen's own button (which moves down with the upgrade cards on a short
    // screen), named apart from it.
    button->gameObject()->name = "NewShopButton";
    game.Frames(2);
    GameObject* placed = GameObject::Find("Canvas/Hud/StartPanel/ShopButton");
    ASSERT_NE(placed, nullptr);
    button->GetComponent<RectTransform>()->anchoredPosition =
        placed->GetComponent<RectTransform>()->anchoredPosition;
    EXPECT_TRUE(button->Notice.Get()->activeInHierarchy());
    EXPECT_FALSE(button->GuideImg.Get()->activeInHierarchy());

    AudioSystem::ResetCounters();
    TapAndWait("NewShopButton");
    EXPECT_TRUE(Played("collect-02"));
    ASSERT_TRUE(game.RunUntil([] { return Screen() != nullptr; }, 5));
    EXPECT_FALSE(button->Notice.Get()->activeSelf());
}

// Pictures of the shop for docs/screenshots, drawn in a real window (run under xvfb-run with
// QV_SHOP_SCREENSHOTS set to the folder to write to). Skipped otherwise.
TEST(ShopScreenshots, Windowed) {
    const char* folder = std::getenv("QV_SHOP_SCREENSHOTS");
    if (!folder) GTEST_SKIP() << "set QV_SHOP_SCREENSHOTS to a folder to draw the shop";
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "qv_shop_shots";
    std::filesystem::remove_all(data);
    LaunchOptions options;
    options.dataDir = data.string();
    options.seed = 7;
    AppRunner runner(options, game::Hooks());
    ASSERT_TRUE(runner.Boot());
    Window window;
    ASSERT_TRUE(window.Open("Quorvane", options.width, options.height));
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            window.PumpEvents();
            runner.Step(1.0 / 60.0);
            window.Swap();
        }
    };
    auto shot = [&](const char* name) {
        window.PumpEvents();
        runner.Step(1.0 / 60.0);
        auto* renderer = runner.world().GetSystem<Renderer>();
        ASSERT_NE(renderer, nullptr);
        EXPECT_TRUE(renderer->SaveScreenshot((std::filesystem::path(folder) / name).string()));
        window.Swap();
    };
    auto tap = [&](const std::string& path) {
        auto* rect = GameObject::Find(path)->GetComponent<RectTransform>();
        const Rect r = rect->ScreenRect();
        Input::FeedPointer(true, r.center());
        frames(1);
        Input::FeedPointer(false, r.center());
        frames(1);
    };
    for (int i = 0; i < 1200 && !GameObject::Find("StartPanel"); ++i)
        frames(1);
    ASSERT_NE(GameObject::Find("StartPanel"), nullptr);
    frames(60);
    auto* profile = game::Profile::Instance();
    auto* shop = game::ShopManager::Instance();
    profile->SetCoins(1250);
    shop->Unlock("skin4", false);
    shop->Unlock("hat2", false);
    // The start screen with the shop button nested where the start screen places it.
    auto buttonPrefab = Resources::Load<Prefab>("Prefabs/Shop/ShopButton");
    ASSERT_TRUE(buttonPrefab && buttonPrefab->root);
    Instantiate(buttonPrefab->root.get(), GameObject::Find("StartPanel")->transform());
    frames(30);
    shot("shop_button.png");
    game::SceneMaster::Instance()->OpenScene(game::SceneID::Shop);
    frames(90);
    shot("shop_skins.png");

    tap("ShopCanvas/Tabs/HatTab");
    tap("ShopCanvas/Panel/HatGroup/Slot2");
    frames(60);
    shot("shop_hats.png");

    // Level 10 with money opens the item tab and starts the guide.
    tap("ShopCanvas/CloseButton");
    frames(30);
    profile->SetLevel(10);
    shop->SetItemShopUnlocked(true);
    profile->SetMoney(60);
    game::SceneMaster::Instance()->OpenScene(game::SceneID::Shop);
    frames(60);
    tap("ShopCanvas/Tabs/ItemTab");
    frames(20);
    shot("shop_items_guide.png");
    tap("ShopCanvas/Panel/ItemGroup/Slot1");
    frames(60);
    shot("shop_item_tip.png");
    runner.Shutdown();
    window.Close();
    std::filesystem::remove_all(data);
}

}  // namespace
}  // namespace qv::testing
