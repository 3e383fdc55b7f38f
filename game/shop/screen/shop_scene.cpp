/*
 * Runs the shop screen: fills three grids of slots from the catalogue, switches between them and
 * dresses a turning preview character. OnEnable gathers slots, ids and the preview body, sets up
 * each slot with a callback into OnItemSelected, opens the skin tab and starts listening for coin
 * and money changes. Ownership and worn looks are asked of ShopManager, so slots and preview are
 * redrawn from its answers. The manager's guide state decides which taps are accepted and which
 * hand is shown. OnDisable undoes the listening.
 */
#include "game/shop/screen/shop_scene.h"
#include "game/core/object_tools.h"

#include <algorithm>

#include "engine/assets/prefab.h"
#include "engine/assets/resources.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection_json.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/tween/tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "game/ads/base_ads_manager.h"
#include "game/core/profile.h"
#include "game/core/scene_master.h"
#include "game/core/sound_manager.h"
#include "game/run/animator.h"
#include "game/run/player.h"
#include "game/shop/screen/guide_hand.h"
#include "game/shop/screen/shop_look_rules.h"
#include "game/shop/shop_manager.h"

namespace game {

QV_REFLECT(ShopScene) {
    t.Field("skinViews", &ShopScene::skinViews)
        .Field("hatViews", &ShopScene::hatViews)
        .Field("itemViews", &ShopScene::itemViews)
        .Field("rewardCoinAmount", &ShopScene::rewardCoinAmount)
        .Field("SkinGroup", &ShopScene::SkinGroup)
        .Field("HatGroup", &ShopScene::HatGroup)
        .Field("ItemGroup", &ShopScene::ItemGroup)
        .Field("getCoinButton", &ShopScene::getCoinButton)
        .Field("priceText", &ShopScene::priceText)
        .Field("SkinTab", &ShopScene::SkinTab)
        .Field("HatTab", &ShopScene::HatTab)
        .Field("ItemTab", &ShopScene::ItemTab)
        .Field("ItemTips", &ShopScene::ItemTips)
        .Field("isUnlockFirstItem", &ShopScene::isUnlockFirstItem)
        .Field("playerSkins", &ShopScene::playerSkins)
        .Field("playerHats", &ShopScene::playerHats)
        .Field("playerItems", &ShopScene::playerItems)
        .Field("PreviewModel", &ShopScene::PreviewModel)
        .Field("Player", &ShopScene::Player)
        .Field("currentTab", &ShopScene::currentTab)
        .Field("guideImg1", &ShopScene::guideImg1)
        .Field("guideImg2", &ShopScene::guideImg2)
        .Method("ClickTab", &ShopScene::ClickTab)
        .Method("ProcessClickTab", &ShopScene::ProcessClickTab)
        .Method("OnItemSelected", &ShopScene::OnItemSelected)
        .Method("ShowPreview", &ShopScene::ShowPreview)
        .Method("GetCoin", &ShopScene::GetCoin)
        .Method("_getMoney", &ShopScene::_getMoney)
        .Method("Close", &ShopScene::Close)
        .Method("ShowItemTips", &ShopScene::ShowItemTips)
        .Method("CloseItemTips", &ShopScene::CloseItemTips);
}

namespace {

/// Room kept for each category's ids.
constexpr size_t kIdsPerCategory = 12;
/// The item the item-shop guide leads to.
constexpr const char* kGuideItem = "item1";

// An id that is not in the catalogue, or a missing catalogue, gives 0. In OnEnable "item1" costs
// 5, so a running guide is put off at 4 money and goes on at 5.
int ItemPrice(ShopManager& shop, const std::string& id) {
    if (const ShopData* data = shop.Data())
        for (const ShopEntry& entry : data->itemList)
            if (entry.id == id) return entry.price;
    return 0;
}

void Sound(const char* name) {
    if (SoundManager::ShuttingDown()) return;
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySFX(name, 1);
}

// An empty group handle gives an empty list, which InitSlots and RefreshAll simply pass over.
std::vector<qv::Handle<ShopItemView>> SlotsUnder(const qv::Handle<qv::Transform>& group) {
    std::vector<qv::Handle<ShopItemView>> slots;
    if (qv::Transform* t = group.Get())
        for (ShopItemView* slot : t->gameObject()->GetComponentsInChildren<ShopItemView>(true))
            slots.emplace_back(slot);
    return slots;
}

std::vector<std::string> IdsOf(const std::vector<ShopEntry>& table) {
    std::vector<std::string> ids;
    ids.reserve(std::max(kIdsPerCategory, table.size()));
    for (const ShopEntry& entry : table)
        ids.push_back(entry.id);
    return ids;
}

/// Sets up slot i with id i. A slot past the end of the category's ids has no look to show:
/// it is hidden rather than left tappable with an empty id.
void InitSlots(const std::vector<qv::Handle<ShopItemView>>& slots,
               const std::vector<std::string>& ids, void (ShopItemView::*init)(const std::string&),
               const std::string& current, ShopScene* screen) {
    // Slots and ids are paired by position, so the order of slots in the scene decides which look
    // each one sells. Ids beyond the last slot are not shown.
    for (size_t i = 0; i < slots.size(); ++i) {
        ShopItemView* slot = slots[i].Get();
        if (!slot) continue;
        if (i >= ids.size()) {
            qv::Log::Warning("shop: slot ", slot->gameObject()->name, " has no look to show");
            slot->gameObject()->SetActive(false);
            continue;
        }
        (slot->*init)(ids[i]);
        // The callback keeps a handle, not the raw pointer, so a slot that fires after the screen
        // is gone does nothing.
        qv::Handle<ShopScene> self(screen);
        slot->OnSelect = [self](const std::string& id) {
            if (ShopScene* s = self.Get()) s->OnItemSelected(id);
        };
        // Dresses the preview in the worn look while the slots are set up. This needs Player to be
        // found already, because ShowPreview returns at once without a body.
        if (slot->Id == current) screen->ShowPreview(slot->Id);
    }
}

// The result points into the screen's own lists, so it must not be kept longer than the screen.
// Null means the id belonged to no category.
const std::vector<qv::Handle<ShopItemView>>* SlotsOf(const ShopScene& screen,
                                                     LookCategory category) {
    switch (category) {
        case LookCategory::Skin:
            return &screen.skinViews;
        case LookCategory::Hat:
            return &screen.hatViews;
        case LookCategory::Item:
            return &screen.itemViews;
        case LookCategory::None:
            break;
    }
    return nullptr;
}

void RefreshAll(const std::vector<qv::Handle<ShopItemView>>& slots) {
    for (const auto& h : slots)
        if (ShopItemView* slot = h.Get()) slot->Refresh();
}

}  // namespace

// Only state 1 locks the screen. OnEnable may set it back to 0 when money is short, and
// OnItemSelected moves it on to 2; both release the controls.
bool ShopScene::GuideRunning() const {
    ShopManager* shop = ShopManager::Live();
    return shop && shop->ItemShopGuideState() == 1;
}

void ShopScene::OnEnable() {
    ShopManager* shop = ShopManager::Live();
    // Without a manager nothing is set up, and listening_ stays false so OnDisable has nothing to
    // undo.
    if (!shop) return;
    skinViews = SlotsUnder(SkinGroup);
    hatViews = SlotsUnder(HatGroup);
    itemViews = SlotsUnder(ItemGroup);
    if (qv::Text* text = priceText.Get()) text->text = std::to_string(rewardCoinAmount);

    // The id lists must be filled before InitSlots below, which hides each slot that has no id.
    if (const ShopData* data = shop->Data()) {
        playerSkins = IdsOf(data->skinList);
        playerHats = IdsOf(data->hatList);
        playerItems = IdsOf(data->itemList);
    }
    if (qv::GameObject* model = PreviewModel.Get()) {
        Player = model->GetComponentInChildren<game::Player>(true);
        if (game::Player* body = Player.Get())
            if (Animator* animator = body->GetAnimator()) animator->SetTrigger("run");
    }

    InitSlots(skinViews, playerSkins, &ShopItemView::InitSkin, shop->CurrentSkin(), this);
    InitSlots(hatViews, playerHats, &ShopItemView::InitHat, shop->CurrentHat(), this);
    InitSlots(itemViews, playerItems, &ShopItemView::InitItem, shop->CurrentItem(), this);

    // Only the header is hidden here; the item grid itself is hidden by opening the skin tab
    // below.
    if (!shop->ItemShopUnlocked())
        if (qv::Image* tab = ItemTab.Get()) tab->gameObject()->SetActive(false);
    // Remembers whether the item was owned before this visit, so OnItemSelected can tell when it
    // is first gained.
    isUnlockFirstItem = shop->Owned("item1");
    // Goes past ClickTab on purpose: that one refuses "skin" while the guide runs, and the screen
    // must open with exactly one grid showing.
    ProcessClickTab("skin");

    // A guide whose item can be neither put on nor bought would lock this screen (and the
    // start button) for good: it waits for the money instead and starts again once it is there.
    if (GuideRunning() && !shop->Owned(kGuideItem))
        if (Profile* profile = Profile::Live();
            profile && profile->Money() < ItemPrice(*shop, kGuideItem))
            shop->SetItemShopGuideState(0);

    if (EventManager* bus = EventManager::Live()) {
        bus->AddListener(GameEvent::OnCoinChange, OnEvent(this, &ShopScene::RefreshUI));
        bus->AddListener(GameEvent::OnMoneyChange, OnEvent(this, &ShopScene::OnMoneyChange));
        // Set only when the listeners were really added; OnDisable relies on it to remove them
        // once.
        listening_ = true;
    }
}

// First placing of the hands, after OnEnable has settled the tab and the guide state. Later
// changes reach the same method from money events, the item tab and slot taps.
void ShopScene::Start() {
    UpdateGuideHands();
}

void ShopScene::OnMoneyChange(GameEvent, qv::Component*, const EventParam&) {
    // Money can start the guide while the screen is up: its hand must show then too.
    UpdateGuideHands();
}

// Can be called at any time and as often as needed: it works out the wanted hands from the guide
// state and the open tab, then changes only what differs.
void ShopScene::UpdateGuideHands() {
    const bool running = GuideRunning();
    const bool onItemTab = currentTab == "item";
    // The item tab's hand first, then the guide item's hand once that tab is open.
    const struct {
        // References, so that the loop starts and stops the screen's own bobs and not copies that
        // vanish with this array.
        const qv::Handle<qv::GameObject>& hand;
        GuideBob& bob;
        // The two conditions exclude each other, so at most one hand is wanted; with no guide
        // running both are hidden.
        bool wanted;
    } hands[] = {{guideImg1, bob1_, running && !onItemTab},
                 {guideImg2, bob2_, running && onItemTab}};
    for (const auto& h : hands) {
        // A bob already under way is left alone, otherwise each money change would restart its
        // movement.
        if (h.wanted && !h.bob.running()) {
            Show(h.hand, true);
            h.bob.Start(h.hand.Get());
        } else if (!h.wanted) {
            h.bob.Stop();
            Show(h.hand, false);
        }
    }
}

// Scaling by the frame time keeps the turn at 20 degrees a second, one full turn in 18 seconds,
// whatever the frame rate.
void ShopScene::Update() {
    if (game::Player* body = Player.Get())
        body->transform()->Rotate(qv::Vec3(0, kPreviewTurnSpeed * qv::Time::deltaTime(), 0));
}

void ShopScene::OnDisable() {
    // Covers an OnEnable that returned early or found no event bus.
    if (!listening_) return;
    listening_ = false;
    // The bus may already be gone when the game closes. The two removals must name the same events
    // and methods as the additions in OnEnable.
    if (EventManager* bus = EventManager::Live()) {
        bus->RemoveEvent(GameEvent::OnCoinChange, OnEvent(this, &ShopScene::RefreshUI));
        bus->RemoveEvent(GameEvent::OnMoneyChange, OnEvent(this, &ShopScene::OnMoneyChange));
    }
}

// --- Tabs ---

void ShopScene::ClickTab(const std::string& tab) {
    // The guide leads to the item tab, so no other header is taken until it ends.
    if (GuideRunning() && tab != "item") return;
    ProcessClickTab(tab);
}

void ShopScene::ProcessClickTab(const std::string& tab) {
    // Tapping the header of the open tab is silent, and so is the opening call from OnEnable while
    // currentTab is still "skin".
    if (tab != currentTab) Sound("bubble");
    const std::optional<int> shown = TabIndex(tab);
    // An unknown name leaves the open tab, its header and its grid as they were.
    if (!shown) return;
    currentTab = tab;
    // Both arrays must follow TabIndex's order. For "hat" it gives 1, so HatTab gets the chosen
    // sprite, HatGroup is shown and the other two grids are hidden.
    const qv::Handle<qv::Image> headers[] = {SkinTab, HatTab, ItemTab};
    const qv::Handle<qv::Transform> groups[] = {SkinGroup, HatGroup, ItemGroup};
    for (int i = 0; i < 3; ++i) {
        if (qv::Image* header = headers[i].Get())
            header->sprite = qv::Resources::Load<qv::Sprite>(TabSpriteFor(*shown, i));
        if (qv::Transform* group = groups[i].Get()) group->gameObject()->SetActive(i == *shown);
    }
    // Moves the hand from the tab header to the guide's item. Other tabs need no such call,
    // because ClickTab does not open them during the guide.
    if (tab == "item" && GuideRunning()) UpdateGuideHands();
}

// --- Slots ---

void ShopScene::OnItemSelected(const std::string& id) {
    ShopManager* shop = ShopManager::Live();
    if (!shop) return;
    // Choosing the guide's item finishes the guide. The state is changed first, so that
    // UpdateGuideHands finds it no longer running and hides both hands.
    if (shop->ItemShopGuideState() == 1 && id == kGuideItem) {
        shop->SetItemShopGuideState(2);
        UpdateGuideHands();
    }
    const LookCategory category = CategoryOf(id);
    if (const auto* slots = SlotsOf(*this, category)) {
        // The preview follows the look the manager says is worn, not the tapped id, so the two
        // cannot drift apart.
        const std::string current = CurrentLookOf(*shop, category);
        for (const auto& h : *slots)
            if (ShopItemView* slot = h.Get()) {
                // The whole category is refreshed, because the slot whose look was just taken off
                // must change as well as the tapped one.
                slot->Refresh();
                if (slot->Id == current) ShowPreview(slot->Id);
            }
    }
    // True once, when "item1" is owned now but was not when the screen opened. Setting the flag
    // keeps later item taps from showing the tip again.
    if (category == LookCategory::Item && !isUnlockFirstItem && shop->Owned("item1")) {
        ShowItemTips();
        isUnlockFirstItem = true;
    }
}

// Item slots are left out because items are paid in money, so a change of coins does not alter
// what can be bought there.
void ShopScene::RefreshUI(GameEvent, qv::Component*, const EventParam&) {
    RefreshAll(skinViews);
    RefreshAll(hatViews);
}

// --- Preview ---

void ShopScene::ShowPreview(const std::string& id) {
    game::Player* body = Player.Get();
    // Without a body nothing is previewed; the choice itself is stored by the manager and does not
    // depend on this.
    if (!body) return;
    switch (CategoryOf(id)) {
        case LookCategory::Hat: {
            qv::Rigidbody* head = body->Head();
            if (!head) return;
            qv::Transform* headT = head->transform();
            // Runs from the last child to the first, so removing one does not shift those still to
            // be visited.
            for (int i = headT->childCount() - 1; i >= 0; --i) {
                qv::GameObject* child = headT->GetChild(i)->gameObject();
                if (child->name.find("hat") != std::string::npos) qv::Destroy(child);
            }
            // The old hat is already gone at this point, so an id without a model leaves the head
            // bare.
            auto hat = ShopManager::GetHatModel(id);
            if (!hat || !hat->root) return;
            qv::GameObject* copy = qv::Instantiate(hat->root.get(), headT);
            // The name must say "hat" so the next hat replaces this one.
            if (copy->name.find("hat") == std::string::npos) copy->name = "hat " + copy->name;
            break;
        }
        case LookCategory::Skin: {
            auto material = ShopManager::GetSkinMaterial(id);
            // Unlike a hat, a skin that cannot be loaded leaves the previous one in place.
            if (!material) return;
            for (auto& h : body->skinnedMeshes)
                if (qv::SkinnedMeshRenderer* r = h.Get()) r->SetMaterial(material);
            // The head is a rigidbody with its own plain mesh renderer, so the loop over skinned
            // meshes does not reach it.
            if (qv::Rigidbody* head = body->Head())
                if (auto* r = head->GetComponent<qv::MeshRenderer>()) r->SetMaterial(material);
            body->savedMaterial = material;
            // That item takes its colour from the skin.
            if (ShopManager* shop = ShopManager::Live(); shop && shop->CurrentItem() == "item10")
                body->ShowItem("item10");
            break;
        }
        case LookCategory::Item:
            body->ShowItem(id);
            break;
        case LookCategory::None:
            break;
    }
}

// --- Free coins and closing ---

void ShopScene::GetCoin() {
    if (GuideRunning()) return;
    Sound("levelup");
    BaseAdsManager* ads = BaseAdsManager::INSTANCE();
    if (!ads) return;
    // The ad may end after the screen has closed; the handle then comes back empty and no reward
    // is scheduled.
    qv::Handle<ShopScene> self(this);
    // The coins are given by _getMoney 0.1 seconds after the callback. It is called by name, so
    // renaming the method means changing this text too.
    ads->ShowRewardAds(RewardType::Shop_Get_Money, [self] {
        if (ShopScene* screen = self.Get()) screen->Invoke("_getMoney", kRewardDelay);
    });
}

void ShopScene::_getMoney() {
    qv::Log::Debug("Shop_Get_Money");
    if (Profile::ShuttingDown()) return;
    if (Profile* profile = Profile::Instance()) profile->AddCoins(rewardCoinAmount);
}

void ShopScene::Close() {
    // Leaving is refused while the guide runs; it ends when the guide's item is chosen.
    if (GuideRunning()) return;
    Sound("collect-02");
    if (SceneMaster* master = SceneMaster::Instance()) master->CloseScene(SceneID::Shop);
}

// --- Item tip ---

void ShopScene::ShowItemTips() {
    qv::GameObject* tips = ItemTips.Get();
    if (!tips) return;
    tips->SetActive(true);
    // The colour must be read before TweenTip, whose first step already writes an alpha of 0 into
    // the image.
    if (auto* image = tips->GetComponentInChildren<qv::Image>(true)) tipColor_ = image->color;
    TweenTip(0, 1, true, false);
}

void ShopScene::CloseItemTips() {
    TweenTip(1, 0, false, true);
}

// Drives both directions of the tip: opening goes from 0 to 1 and ends with the button enabled,
// closing goes from 1 to 0 and ends with the panel hidden.
void ShopScene::TweenTip(float from, float to, bool interactiveAtEnd, bool hideAtEnd) {
    qv::GameObject* tips = ItemTips.Get();
    if (!tips) return;
    // Stops a tween still under way, so that two of them do not set the panel's scale and alpha in
    // turn.
    tip_.Kill();
    // Off while the panel moves, so a tap cannot start closing a tip that is still opening.
    if (auto* button = tips->GetComponentInChildren<qv::Button>(true)) button->interactable = false;
    qv::Handle<qv::GameObject> panel(tips);
    const qv::Color color = tipColor_;
    // Captures a handle and a copy of the colour instead of the screen, so a step that runs after
    // the panel is destroyed does nothing.
    auto apply = [panel, color](float v) {
        qv::GameObject* g = panel.Get();
        if (!g) return;
        // One value drives size and opacity: at 0.5 the panel has half its size, and an alpha of
        // 0.8 becomes 0.4.
        g->transform()->SetLocalScale(qv::Vec3(v, v, v));
        if (auto* image = g->GetComponentInChildren<qv::Image>(true))
            image->color = qv::Color(color.r, color.g, color.b, color.a * v);
    };
    // Puts the panel into its starting state at once, so it is not seen at full size before the
    // tween's first step.
    apply(from);
    tip_ = qv::Tweens::Value(from, to, kTipSeconds, apply)
               .SetTarget(tips)
               .OnComplete([panel, interactiveAtEnd, hideAtEnd] {
                   qv::GameObject* g = panel.Get();
                   if (!g) return;
                   if (interactiveAtEnd)
                       if (auto* button = g->GetComponentInChildren<qv::Button>(true))
                           button->interactable = true;
                   // Hidden only at the end, since an inactive panel would not be seen shrinking.
                   if (hideAtEnd) g->SetActive(false);
               });
}

}  // namespace game
