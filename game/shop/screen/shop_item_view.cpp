/*
 * Binds one look id to a grid slot, draws the slot from the shop's record and the player's
 * balances, and handles its tap. A tap takes one of three paths: wear an owned look, ask for a
 * rewarded ad, or pay and unlock. Each successful path ends in Selected(), which reports the id
 * through OnSelect. The slot does not redraw itself after a tap, so whoever sets OnSelect has to
 * call Refresh on the slots.
 */
#include "game/shop/screen/shop_item_view.h"
#include "game/core/object_tools.h"

#include "engine/core/game_object.h"
#include "engine/core/reflection_json.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/ads/base_ads_manager.h"
#include "game/ads/rewarded_ads_button_self_check.h"
#include "game/core/profile.h"
#include "game/core/sound_manager.h"
#include "game/shop/screen/shop_look_rules.h"
#include "game/shop/shop_manager.h"

namespace game {

// OnClick schedules _shopGetSkin by its name as a string, so a rename must change both places.
QV_REFLECT(ShopItemView) {
    t.Field("selectedObject", &ShopItemView::selectedObject)
        .Field("CoinGroup", &ShopItemView::CoinGroup)
        .Field("PlayGroup", &ShopItemView::PlayGroup)
        .Field("CoinTxt", &ShopItemView::CoinTxt)
        .Field("icon", &ShopItemView::icon)
        .Field("Id", &ShopItemView::Id)
        .Field("Price", &ShopItemView::Price)
        .Field("Category", &ShopItemView::Category)
        .Method("Refresh", &ShopItemView::Refresh)
        .Method("OnClick", &ShopItemView::OnClick)
        .Method("_shopGetSkin", &ShopItemView::_shopGetSkin);
}

namespace {

/// Seconds between an earned reward and the look being granted.
constexpr float kRewardDelay = 0.1f;

void Sound(const char* name) {
    if (SoundManager::ShuttingDown()) return;
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySFX(name, 1);
}

}  // namespace

void ShopItemView::InitSkin(const std::string& id) {
    Init(id, false, false);
}
void ShopItemView::InitHat(const std::string& id) {
    Init(id, true, false);
}
void ShopItemView::InitItem(const std::string& id) {
    Init(id, false, true);
}

void ShopItemView::Init(const std::string& id, bool spriteFromHat, bool spriteFromItem) {
    Id = id;
    // Reset first, so a slot reused for an id without a catalogue entry does not keep the previous
    // look's price.
    Price = 0;
    if (ShopManager* shop = ShopManager::Live())
        if (const ShopData* data = shop->Data())
            if (const ShopEntry* entry = data->Find(id)) Price = entry->price;
    if (qv::Image* image = icon.Get()) {
        image->sprite = spriteFromHat    ? ShopManager::GetHatPreview(id)
                        : spriteFromItem ? ShopManager::GetItemPreview(id)
                                         : ShopManager::GetSkinPreview(id);
        // A missing picture leaves the slot without one rather than a blank white square.
        image->SetEnabled(image->sprite != nullptr);
    }
    if (qv::Text* text = CoinTxt.Get()) text->text = std::to_string(Price);
    // Comes last because the faces and colours depend on the Id and Price set above.
    Refresh();
}

bool ShopItemView::IsOwned() {
    ShopManager* shop = ShopManager::Live();
    return shop && shop->Owned(Id);
}

bool ShopItemView::IsSelected() {
    ShopManager* shop = ShopManager::Live();
    // The empty check keeps a slot without a look from matching a category whose current look is
    // also empty.
    return shop && !Id.empty() && CurrentLookOf(*shop, CategoryOf(Id)) == Id;
}

void ShopItemView::Refresh() {
    const bool owned = IsOwned();
    // An unowned look at price 300 shows the price face, one at -1 shows the ad face, and an owned
    // look shows neither.
    Show(CoinGroup, !owned && Price >= 0);
    Profile* profile = Profile::Live();
    // Without a live profile the look counts as not affordable and gets those colours.
    const bool affordable =
        profile && CanAfford(CategoryOf(Id), Price, profile->Coins(), profile->Money());
    const PriceColors colors = PriceColorsFor(affordable);
    if (qv::GameObject* group = CoinGroup.Get())
        if (auto* background = group->GetComponent<qv::Image>()) background->color = colors.image;
    if (qv::Text* text = CoinTxt.Get()) text->color = colors.text;

    const bool byAd = !owned && Price < 0;
    Show(PlayGroup, byAd);
    // The ad button's own check runs only while the slot shows its ad face.
    if (auto* check = GetComponent<RewardedAdsButtonSelfCheck>()) check->SetEnabled(byAd);
    Show(selectedObject, IsSelected());
}

void ShopItemView::OnClick() {
    if (Id.empty()) return;
    ShopManager* shop = ShopManager::Live();
    if (!shop) return;
    // While the guide is in state 1, only the slot of "item1" reacts; taps on other looks are
    // dropped before anything is worn or paid for.
    if (shop->ItemShopGuideState() == 1 && Id != "item1") return;
    const LookCategory category = CategoryOf(Id);

    if (IsOwned()) {
        if (IsSelected()) {
            // The guide's item already worn: the tap still counts as the guide's step, or the
            // guide (which locks every other control) could never end.
            if (shop->ItemShopGuideState() == 1) Selected();
            return;
        }
        switch (category) {
            case LookCategory::Hat:
                shop->SetCurrentHat(Id);
                break;
            case LookCategory::Skin:
                shop->SetCurrentSkin(Id);
                break;
            case LookCategory::Item:
                shop->SetCurrentItem(Id);
                break;
            // An id of no known category changes nothing, so it leaves without a sound or an
            // OnSelect call.
            case LookCategory::None:
                return;
        }
        Selected();
        Sound("collect-03");
        return;
    }

    // Reached only for unowned looks. A negative price is no amount to pay, so this branch must
    // leave before the payment below, where -Price would add to the balance.
    if (Price < 0) {
        BaseAdsManager* ads = BaseAdsManager::INSTANCE();
        if (!ads) return;
        // The reward arrives later, when the slot may be gone; the handle is resolved then, and a
        // null result drops the call.
        qv::Handle<ShopItemView> self(this);
        ads->ShowRewardAds(RewardType::Shop_Get_Skin, [self] {
            if (ShopItemView* slot = self.Get()) slot->Invoke("_shopGetSkin", kRewardDelay);
        });
        return;
    }

    Profile* profile = Profile::Live();
    // Balances are read again at the tap, since the colours show only what was affordable at the
    // last Refresh.
    if (!profile || !CanAfford(category, Price, profile->Coins(), profile->Money())) return;
    // The category picks the currency: a price of 300 becomes AddMoney(-300) or AddCoins(-300).
    if (PaysWithMoney(category))
        profile->AddMoney(-Price);
    else
        profile->AddCoins(-Price);
    shop->Unlock(Id, true);
    Sound("collect-04");
    Selected();
}

void ShopItemView::_shopGetSkin() {
    ShopManager* shop = ShopManager::Live();
    // Checked again because this runs after a delay, outside OnClick and its checks.
    if (!shop || Id.empty()) return;
    shop->Unlock(Id, true);
    Sound("collect-04");
    Selected();
}

void ShopItemView::Selected() {
    // Called after the shop's record has changed, so the listener already sees the new state.
    if (OnSelect) OnSelect(Id);
}

}  // namespace game
