/*
 * Checks the shop from its plain rules up to the whole screen: who can pay with what, which
 * colours and tab sprites follow, how a slot shows and sells a look, when the start screen's
 * button lights up, and how the guide narrows what the player can do. A tap goes from the slot
 * through ShopManager and Profile, and its effect is read from the balances, the owned and worn
 * looks, the reported choice and the sound counters. The button and the screen root are built by
 * hand and stay inactive until their fields are set.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/engine_setup.h"
#include "engine/assets/prefab.h"
#include "engine/assets/resources.h"
#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/ads/rewarded_ads_button_self_check.h"
#include "game/core/profile.h"
#include "game/shop/screen/guide_hand.h"
#include "game/shop/screen/shop_button.h"
#include "game/shop/screen/shop_item_view.h"
#include "game/shop/screen/shop_look_rules.h"
#include "game/shop/screen/shop_scene.h"
#include "game/shop/shop_manager.h"
#include "tests/game/run/run_fixture.h"

namespace game {
namespace {

// Turns channels from 0 to 255 into the 0 to 1 floats of a colour with full alpha; 214 becomes 214
// / 255, about 0.839.
constexpr qv::Color Rgb(int r, int g, int b) {
    return {float(r) / 255.f, float(g) / 255.f, float(b) / 255.f, 1.f};
}

TEST(ShopRules, CurrencyOfEachCategory) {
    struct Case {
        LookCategory category;
        int price, coins, money;
        bool affordable;
    };
    // Skins and hats look at coins alone and items at money alone: 499 coins miss a skin for 500
    // even with 9999 money. A balance equal to the price is enough, and a price of 0 is met by an
    // empty purse.
    const Case cases[] = {
        {LookCategory::Skin, 500, 500, 0, true},  {LookCategory::Skin, 500, 499, 9999, false},
        {LookCategory::Hat, 1000, 1000, 0, true}, {LookCategory::Hat, 1000, 0, 1000, false},
        {LookCategory::Item, 50, 0, 50, true},    {LookCategory::Item, 50, 9999, 49, false},
        {LookCategory::Skin, 0, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.category) << " " << c.price);
        EXPECT_EQ(CanAfford(c.category, c.price, c.coins, c.money), c.affordable);
    }
}

TEST(ShopRules, PriceColoursAreTheEightBitValues) {
    EXPECT_EQ(PriceColorsFor(true).image, qv::Color(1, 1, 1, 1));
    EXPECT_EQ(PriceColorsFor(true).text, Rgb(214, 0, 132));
    EXPECT_EQ(PriceColorsFor(false).image, Rgb(222, 222, 226));
    EXPECT_EQ(PriceColorsFor(false).text, Rgb(168, 58, 0));
    // Each face reads at the bar for text a player decides by.
    for (bool affordable : {true, false})
        EXPECT_GE(
            qv::ContrastRatio(PriceColorsFor(affordable).text, PriceColorsFor(affordable).image),
            4.5f)
            << affordable;
}

TEST(ShopRules, OnlyTheOpenTabHeaderIsChosen) {
    EXPECT_EQ(TabIndex("skin"), 0);
    EXPECT_EQ(TabIndex("hat"), 1);
    EXPECT_EQ(TabIndex("item"), 2);
    // Ids match exactly, so a capital letter or an empty id gives no index, and the caller has to
    // deal with the missing value.
    EXPECT_EQ(TabIndex("Skin"), std::nullopt);
    EXPECT_EQ(TabIndex(""), std::nullopt);
    // Tries all nine pairs of open tab and header: three of them match and get the chosen sprite,
    // the other six get the plain one.
    for (int shown = 0; shown < 3; ++shown)
        for (int header = 0; header < 3; ++header)
            EXPECT_STREQ(TabSpriteFor(shown, header),
                         shown == header ? kTabChosenSprite : kTabSprite);
    qv::RegisterEngineTypes();  // the sprite loader, when this case runs on its own
    for (const char* sprite : {kTabSprite, kTabChosenSprite})
        EXPECT_NE(qv::Resources::Load<qv::Sprite>(sprite), nullptr) << sprite;
}

/// One slot made from the scene's slot template, with the real catalogue and an empty record.
class ShopSlotTest : public testing::RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        auto prefab = qv::Resources::Load<qv::Prefab>("Prefabs/Shop/ShopSlot");
        ASSERT_TRUE(prefab && prefab->root);
        slot = qv::Instantiate(prefab->root.get())->GetComponent<ShopItemView>();
        ASSERT_NE(slot, nullptr);
        // Records the reported ids, so a test sees both whether a tap led to a choice and how many
        // times.
        slot->OnSelect = [this](const std::string& id) { selected.push_back(id); };
        qv::AudioSystem::ResetCounters();
    }
    // Picks the slot's init method by the category of the id, so that one table can mix skins,
    // hats and items. An id without a category takes the path of the skins.
    void Init(const std::string& id) {
        switch (CategoryOf(id)) {
            case LookCategory::Hat:
                slot->InitHat(id);
                break;
            case LookCategory::Item:
                slot->InitItem(id);
                break;
            default:
                slot->InitSkin(id);
                break;
        }
    }
    static bool Shown(const qv::Handle<qv::GameObject>& g) { return g.Get()->activeSelf(); }
    ShopManager* Shop() { return ShopManager::Instance(); }
    Profile* TheProfile() { return Profile::Instance(); }

    ShopItemView* slot = nullptr;
    std::vector<std::string> selected;
};

TEST_F(ShopSlotTest, FacesFollowOwnershipPriceAndBalance) {
    struct Case {
        const char* id;
        int coins, money;
        bool priceFace, adFace, worn, affordable;
        const char* priceText;
    };
    // An owned look shows neither the price nor the ad face. skin8 carries a price of -1, shows
    // the ad face and counts as affordable, since even 0 coins cover -1. The price text is filled
    // in whichever face is shown, which is why the rows expect "0" and "-1" too.
    const Case cases[] = {
        {"skin0", 0, 0, false, false, true, true, "0"},
        {"skin1", 500, 0, true, false, false, true, "500"},
        {"skin1", 499, 1000, true, false, false, false, "500"},
        {"hat7", 1500, 0, true, false, false, true, "1500"},
        {"skin8", 0, 0, false, true, false, true, "-1"},
        {"item9", 0, 50, true, false, false, true, "50"},
        {"item9", 50, 49, true, false, false, false, "50"},
        {"item0", 0, 0, false, false, true, true, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.id << " coins " << c.coins << " money " << c.money);
        TheProfile()->SetCoins(c.coins);
        TheProfile()->SetMoney(c.money);
        // Init works out the face and its colours from the balances, so these are set first. The
        // same slot serves each row, so Init also has to undo what the row before had shown.
        Init(c.id);
        EXPECT_EQ(slot->Id, c.id);
        EXPECT_EQ(Shown(slot->CoinGroup), c.priceFace);
        EXPECT_EQ(Shown(slot->PlayGroup), c.adFace);
        // The self-check component is switched together with the ad face, so it doesn't run on
        // looks that are bought or already owned.
        EXPECT_EQ(slot->GetComponent<RewardedAdsButtonSelfCheck>()->enabled(), c.adFace);
        EXPECT_EQ(Shown(slot->selectedObject), c.worn);
        EXPECT_EQ(slot->CoinTxt.Get()->text, c.priceText);
        const PriceColors colors = PriceColorsFor(c.affordable);
        EXPECT_EQ(slot->CoinGroup.Get()->GetComponent<qv::Image>()->color, colors.image);
        EXPECT_EQ(slot->CoinTxt.Get()->color, colors.text);
        EXPECT_NE(slot->icon.Get()->sprite, nullptr);
    }
}

TEST_F(ShopSlotTest, OwnedAndAdLooksShowNoPriceOnceGained) {
    Init("skin9");
    EXPECT_TRUE(Shown(slot->PlayGroup));
    // Calls the reward step directly, without an ad being shown. In one go it has to unlock the
    // look, put it on, report the choice and play the sound.
    slot->_shopGetSkin();
    EXPECT_TRUE(Shop()->Owned("skin9"));
    EXPECT_EQ(Shop()->CurrentSkin(), "skin9");
    EXPECT_EQ(selected, std::vector<std::string>{"skin9"});
    EXPECT_EQ(qv::AudioSystem::lastClipName(), "collect-04");
    // Refresh reads the ownership again. It has to drop the ad face without showing the price face
    // in its place, and mark the look as worn.
    slot->Refresh();
    EXPECT_FALSE(Shown(slot->PlayGroup));
    EXPECT_FALSE(Shown(slot->CoinGroup));
    EXPECT_TRUE(Shown(slot->selectedObject));
}

TEST_F(ShopSlotTest, TapBuysPutsOnOrDoesNothing) {
    struct Case {
        const char* name;
        const char* id;
        int coins, money, guideState;
        bool ownedBefore;
        // After the tap:
        int coinsAfter, moneyAfter;
        bool owned, worn;
        const char* sound;  // "" for none
    };
    // Each row gives the state before the tap and after it. A purchase takes exactly the price:
    // 1200 coins less 1000 for hat4 leave 200. A refused tap leaves both balances alone. With the
    // guide at state 1, skin1 stays locked despite enough coins, while item1 is sold.
    const Case cases[] = {
        {"buys a skin with exact coins", "skin1", 500, 7, 0, false, 0, 7, true, true, "collect-04"},
        {"too few coins", "skin1", 499, 9999, 0, false, 499, 9999, false, false, ""},
        {"buys a hat", "hat4", 1200, 0, 0, false, 200, 0, true, true, "collect-04"},
        {"buys an item with money", "item9", 0, 50, 0, false, 0, 0, true, true, "collect-04"},
        {"item short of money", "item9", 5000, 49, 0, false, 5000, 49, false, false, ""},
        {"puts an owned look on", "hat2", 0, 0, 0, true, 0, 0, true, true, "collect-03"},
        {"the worn look", "skin0", 0, 0, 0, true, 0, 0, true, true, ""},
        {"locked by the guide", "skin1", 500, 0, 1, false, 500, 0, false, false, ""},
        {"item1 during the guide", "item1", 0, 5, 1, false, 0, 0, true, true, "collect-04"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qv::Prefs::DeleteAll();
        // Emptying the store isn't enough, since the manager holds its record in memory. Init
        // makes it start from the empty store, so no look bought in an earlier row is still owned.
        Shop()->Init();
        TheProfile()->SetCoins(c.coins);
        TheProfile()->SetMoney(c.money);
        // The guide state comes after SetMoney, because a change of money can itself start the
        // guide; set in this order, the value of the row is the one that holds.
        Shop()->SetItemShopGuideState(c.guideState);
        // skin0 is owned from the start, and unlocking it again would list it twice. Other looks
        // are unlocked without being worn, so that putting them on is left to the tap.
        if (c.ownedBefore && !Shop()->Owned(c.id)) Shop()->Unlock(c.id, false);
        Init(c.id);
        // The list and the counters are cleared last, after the preparation, so that they hold the
        // effect of the tap alone.
        selected.clear();
        qv::AudioSystem::ResetCounters();

        slot->OnClick();
        EXPECT_EQ(TheProfile()->Coins(), c.coinsAfter);
        EXPECT_EQ(TheProfile()->Money(), c.moneyAfter);
        EXPECT_EQ(Shop()->Owned(c.id), c.owned);
        // Being worn and having acted are separate: a tap on the look already worn does nothing,
        // yet the slot stays selected.
        EXPECT_EQ(slot->IsSelected(), c.worn);
        // A row without a sound expects a tap without effect. Otherwise one choice and one sound
        // are expected, so a tap handled twice would fail here.
        const bool acted = *c.sound != '\0';
        EXPECT_EQ(selected, acted ? std::vector<std::string>{c.id} : std::vector<std::string>{});
        EXPECT_EQ(qv::AudioSystem::playCount(), acted ? 1 : 0);
        if (acted) {
            EXPECT_EQ(qv::AudioSystem::lastClipName(), c.sound);
        }
    }
}

TEST_F(ShopSlotTest, EmptySlotIgnoresTaps) {
    // Coins are plentiful, so a lack of them can't be the reason why nothing happens; the slot was
    // simply never given a look.
    TheProfile()->SetCoins(100000);
    slot->OnClick();
    EXPECT_TRUE(selected.empty());
    EXPECT_EQ(qv::AudioSystem::playCount(), 0);
}

/// The start screen's shop button with its badge and guide hand.
class ShopButtonTest : public testing::RunTest {
protected:
    // The object is inactive while it is put together, so that the button finds Notice and
    // GuideImg in place when it first runs. The caller switches it on once the balances are ready.
    ShopButton* MakeButton() {
        qv::GameObject* go = qv::GameObject::Create("ShopButton");
        go->SetActive(false);
        auto* button = go->AddComponent<ShopButton>();
        button->Notice = qv::GameObject::Create("Notice", go->transform());
        button->GuideImg = qv::GameObject::Create("GuideImg", go->transform());
        return button;
    }
};

TEST_F(ShopButtonTest, BadgeAndGuideFollowTheBalances) {
    struct Case {
        const char* name;
        int coins, money, level;
        std::vector<const char*> owned;
        bool badge;
        int guideState;
    };
    // 500 coins light the badge and 499 do not. Money counts from level 10: 500 at level 9 does
    // nothing, while 5 at level 10 lights the badge and starts the guide. With the six listed
    // looks owned, the lowest coin price rises to 1000, and 999 is one short.
    const Case cases[] = {
        {"nothing affordable", 499, 0, 1, {}, false, 0},
        {"cheapest skin affordable", 500, 0, 1, {}, true, 0},
        {"money before level 10 lights nothing", 0, 500, 9, {}, false, 0},
        {"money at level 10 starts the guide", 0, 5, 10, {}, true, 1},
        {"every cheap look owned raises the bar",
         999,
         0,
         1,
         {"skin1", "skin2", "skin3", "hat1", "hat2", "hat3"},
         false,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qv::Prefs::DeleteAll();
        ShopManager* shop = ShopManager::Instance();
        shop->Init();
        for (const char* id : c.owned)
            shop->Unlock(id, false);
        Profile* profile = Profile::Instance();
        profile->SetLevel(c.level);
        profile->SetCoins(c.coins);
        profile->SetMoney(c.money);
        ShopButton* button = MakeButton();
        // The looks, the level and the balances are all set before this, because the button works
        // out its badge and the guide once it is active.
        button->gameObject()->SetActive(true);
        Frames(2);
        EXPECT_EQ(button->Notice.Get()->activeSelf(), c.badge);
        EXPECT_EQ(shop->ItemShopGuideState(), c.guideState);
        EXPECT_EQ(button->GuideImg.Get()->activeSelf(), c.guideState == 1);
        EXPECT_EQ(button->beginGuide, c.guideState == 1);
        // The button is removed and a frame stepped, so that it isn't there to react when the next
        // row changes the balances.
        qv::Destroy(button->gameObject());
        Frames(1);
    }
}

TEST_F(ShopButtonTest, GuideHandGoesWhenTheGuideEndsAndListenerWithTheButton) {
    ShopManager* shop = ShopManager::Instance();
    shop->SetItemShopUnlocked(true);
    shop->SetItemShopGuideState(1);
    ShopButton* button = MakeButton();
    button->gameObject()->SetActive(true);
    Frames(2);
    EXPECT_TRUE(button->GuideImg.Get()->activeSelf());
    // Taken while the button is active, so its own listener is included. Comparing with this
    // number less one works however many others listen to the same event.
    const int listeners = EventManager::Instance()->ListenerCount(GameEvent::OnMoneyChange);

    shop->SetItemShopGuideState(2);
    // The money event is what makes the button look at the guide state again. No frame is stepped
    // after it, so the hand has to go within this call.
    Profile::Instance()->SetMoney(3);
    EXPECT_FALSE(button->GuideImg.Get()->activeSelf());
    EXPECT_FALSE(button->beginGuide);

    // Switching the object off is enough to take its listener away; the button doesn't have to be
    // destroyed for that.
    button->gameObject()->SetActive(false);
    EXPECT_EQ(EventManager::Instance()->ListenerCount(GameEvent::OnMoneyChange), listeners - 1);
}

/// A shop root over hand-made groups of slots from the slot template.
class ShopSceneTest : public testing::RunTest {
protected:
    // Builds the root switched off, so that the screen finds its fields set when it is activated.
    // Only the group of skins is filled in, so the screen has to open without slots for hats and
    // items. With 0 slots even the skin group is empty.
    ShopScene* MakeScreen(int skinSlots) {
        qv::GameObject* root = qv::GameObject::Create("ShopRoot");
        root->SetActive(false);
        auto* screen = root->AddComponent<ShopScene>();
        auto prefab = qv::Resources::Load<qv::Prefab>("Prefabs/Shop/ShopSlot");
        qv::GameObject* skins = qv::GameObject::Create("SkinGroup", root->transform());
        for (int i = 0; i < skinSlots; ++i)
            qv::Instantiate(prefab->root.get(), skins->transform());
        screen->SkinGroup = skins->transform();
        screen->guideImg1 = qv::GameObject::Create("Hand1", root->transform());
        // The hand starts at (10, 20), the place from which it bobs and to which it has to return.
        screen->guideImg1.Get()->AddComponent<qv::RectTransform>()->anchoredPosition = {10, 20};
        screen->guideImg2 = qv::GameObject::Create("Hand2", root->transform());
        return screen;
    }
};

TEST_F(ShopSceneTest, SlotsPastTheCatalogueAreHidden) {
    ShopScene* screen = MakeScreen(13);
    screen->gameObject()->SetActive(true);
    // Thirteen slots meet twelve skins. Each slot keeps its view, so there are 13 of them, but the
    // last has no look to show and is switched off. No frame is stepped, so activation has to fill
    // the slots by itself.
    ASSERT_EQ(screen->skinViews.size(), 13u);
    EXPECT_EQ(screen->playerSkins.size(), 12u);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(screen->skinViews[i].Get()->Id, "skin" + std::to_string(i));
    EXPECT_FALSE(screen->skinViews[12].Get()->gameObject()->activeSelf());
}

TEST_F(ShopSceneTest, FreeCoinsAreGrantedByTheRewardAndLockedByTheGuide) {
    ShopScene* screen = MakeScreen(0);
    screen->gameObject()->SetActive(true);
    Profile::Instance()->SetCoins(10);
    // The reward step adds 400 coins: 10 + 400 = 410.
    screen->_getMoney();
    EXPECT_EQ(Profile::Instance()->Coins(), 410);

    // With the guide at state 1, neither asking for free coins nor closing the shop may act, and
    // the sound counter that stays at 0 shows it.
    ShopManager::Instance()->SetItemShopGuideState(1);
    qv::AudioSystem::ResetCounters();
    screen->GetCoin();
    screen->Close();
    EXPECT_EQ(qv::AudioSystem::playCount(), 0);
}

TEST_F(ShopSceneTest, GuideHandsBobFromTheSamePlaceEveryTime) {
    ShopManager::Instance()->SetItemShopUnlocked(true);
    Profile::Instance()->SetMoney(5);  // enough for the guide's item
    ShopManager::Instance()->SetItemShopGuideState(1);
    ShopScene* screen = MakeScreen(0);
    screen->gameObject()->SetActive(true);
    Frames(1);
    auto* hand = screen->guideImg1.Get()->GetComponent<qv::RectTransform>();
    EXPECT_TRUE(screen->guideImg1.Get()->activeSelf());
    EXPECT_FALSE(screen->guideImg2.Get()->activeSelf());
    Frames(20);  // part way up
    // The lower bound is strict, so a hand that doesn't move fails; the upper one keeps it within
    // kGuideBobHeight of its start.
    EXPECT_GT(hand->anchoredPosition.y, 20.f);
    EXPECT_LE(hand->anchoredPosition.y, 20.f + kGuideBobHeight);

    // The guide refuses the tab for hats, so the screen stays on skins. The tab for items is let
    // through, and the guide moves on from the first hand to the second.
    screen->ClickTab("hat");
    EXPECT_EQ(screen->currentTab, "skin");
    screen->ClickTab("item");
    EXPECT_EQ(screen->currentTab, "item");
    EXPECT_FALSE(screen->guideImg1.Get()->activeSelf());
    EXPECT_TRUE(screen->guideImg2.Get()->activeSelf());
    // Hiding the hand puts it back where it began. Left where the bob stopped, it would start
    // higher at its next showing and climb a little further each time.
    EXPECT_EQ(hand->anchoredPosition, qv::Vec2(10, 20));
}

}  // namespace
}  // namespace game
