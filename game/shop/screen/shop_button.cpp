/*
 * Decides on enable whether the badge shows and whether the item-shop guide begins, then keeps the
 * pointing hand in step with the guide state. The state lives in ShopManager; OnEnable may move it
 * from 0 to 1, and UpdateGuide, run from Start and on each money change, only reads it.
 */
#include "game/shop/screen/shop_button.h"
#include "game/core/object_tools.h"

#include "engine/core/game_object.h"
#include "engine/core/reflection_json.h"
#include "game/core/profile.h"
#include "game/core/scene_master.h"
#include "game/core/sound_manager.h"
#include "game/shop/screen/guide_hand.h"
#include "game/shop/shop_manager.h"

namespace game {

QV_REFLECT(ShopButton) {
    t.Field("Notice", &ShopButton::Notice)
        .Field("GuideImg", &ShopButton::GuideImg)
        .Field("beginGuide", &ShopButton::beginGuide)
        .Method("OpenShop", &ShopButton::OpenShop);
}

namespace {}  // namespace

void ShopButton::OnEnable() {
    Show(Notice, false);
    ShopManager* shop = ShopManager::Live();
    Profile* profile = Profile::Live();
    if (shop && profile) {
        if (profile->Coins() >= shop->GetLowPrice()) Show(Notice, true);
        // Done before the unlock test below, so a player who has just reached level 10 gets the
        // item badge in this same pass.
        if (profile->Level() >= kItemShopLevel) shop->SetItemShopUnlocked(true);
        if (shop->ItemShopUnlocked() && profile->Money() >= shop->GetLowMoneyPrice()) {
            Show(Notice, true);
            // Only state 0 advances, so a guide already running or past is not restarted.
            if (shop->ItemShopGuideState() == 0) shop->SetItemShopGuideState(1);
        }
    }
    if (EventManager* bus = EventManager::Live()) {
        bus->AddListener(GameEvent::OnMoneyChange, OnEvent(this, &ShopButton::OnMoneyChange));
        // Remembered so that OnDisable removes the listener only if it was really added.
        listening_ = true;
    }
}

void ShopButton::Start() {
    UpdateGuide();
}

void ShopButton::OnMoneyChange(GameEvent, qv::Component*, const EventParam&) {
    UpdateGuide();
}

void ShopButton::UpdateGuide() {
    ShopManager* shop = ShopManager::Live();
    if (!shop || shop->ItemShopGuideState() != 1) {
        beginGuide = false;
        bob_.Stop();
        Show(GuideImg, false);
        return;
    }
    // Money can change many times while the guide runs; restarting the bob each time would make
    // the hand jump back to its rest position.
    if (beginGuide) return;
    Show(GuideImg, true);
    bob_.Start(GuideImg.Get());
    beginGuide = true;
}

void ShopButton::OnDisable() {
    if (!listening_) return;
    listening_ = false;
    if (EventManager* bus = EventManager::Live())
        bus->RemoveEvent(GameEvent::OnMoneyChange, OnEvent(this, &ShopButton::OnMoneyChange));
}

void ShopButton::OpenShop() {
    if (!SoundManager::ShuttingDown())
        if (SoundManager* sound = SoundManager::Instance()) sound->PlaySFX("collect-02", 1);
    if (SceneMaster* master = SceneMaster::Instance()) master->OpenScene(SceneID::Shop);
    Show(Notice, false);
    Show(GuideImg, false);
}

}  // namespace game
