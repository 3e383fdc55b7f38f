/*
 * Keeps the coin and money texts in step with the live profile. Enabling subscribes to coin
 * changes and repaints at once, and disabling unsubscribes, so a hidden counter catches up when it
 * is next enabled. Hold and Release decide whether the coin text shows a given number or the saved
 * one.
 */
#include "game/ui/global_coin.h"

#include "engine/core/reflection_json.h"
#include "engine/ui/text.h"
#include "game/core/event_manager.h"
#include "game/core/profile.h"
#include "game/shop/shop_manager.h"

namespace game {

QV_REFLECT(GlobalCoin) {
    t.Field("CoinText", &GlobalCoin::CoinText)
        .Field("MoneyText", &GlobalCoin::MoneyText)
        .Field("hideMoneyIcon", &GlobalCoin::hideMoneyIcon)
        .Field("meonyIcon", &GlobalCoin::meonyIcon);
}

void GlobalCoin::OnEnable() {
    if (!EventManager::ShuttingDown())
        if (EventManager* bus = EventManager::Instance())
            bus->AddListener(GameEvent::OnCoinChange, OnEvent(this, &GlobalCoin::OnCoinChange));
    Refresh();
    RefreshMoneyIcon();
}

void GlobalCoin::Start() {
    // Read again once every object of the screen is enabled: the shop button opens the item shop
    // when it is enabled, which may come after this counter on the same screen.
    RefreshMoneyIcon();
}

void GlobalCoin::RefreshMoneyIcon() {
    qv::GameObject* icon = meonyIcon.Get();
    if (!icon) return;
    ShopManager* shop = ShopManager::Live();
    // The shop may not have been set up yet at this point, so Init runs first and the unlock flag
    // below is read after it.
    if (shop && !shop->Initialized) shop->Init();
    icon->SetActive(!hideMoneyIcon && shop && shop->data && shop->data->unlockItemShop);
}

void GlobalCoin::OnDisable() {
    if (!EventManager::ShuttingDown())
        if (EventManager* bus = EventManager::Instance())
            bus->RemoveEvent(GameEvent::OnCoinChange, OnEvent(this, &GlobalCoin::OnCoinChange));
}

void GlobalCoin::OnCoinChange(GameEvent, qv::Component*, const EventParam&) {
    Refresh();
}

void GlobalCoin::Hold(int coins) {
    // Repeated calls just replace the number, which is how PayoutFly counts it up. A coin change
    // arriving meanwhile repaints the held number.
    held_ = true;
    heldCoins_ = coins;
    Refresh();
}

void GlobalCoin::Release() {
    held_ = false;
    Refresh();
}

void GlobalCoin::Refresh() {
    Profile* profile = Profile::Live();
    if (!profile) return;
    if (qv::Text* text = CoinText.Get())
        text->text = std::to_string(held_ ? heldCoins_ : profile->Coins());
    // Holding affects the coin text alone; money shows the saved amount throughout.
    if (qv::Text* text = MoneyText.Get()) text->text = std::to_string(profile->Money());
}

}  // namespace game
