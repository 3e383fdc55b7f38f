/*
 * Starts a level on the button press unless the item-shop guide is running: it reports the start,
 * hides the panel, enables the character and then posts the event.
 */
#include "game/ui/start_play.h"

#include "engine/core/reflection_json.h"
#include "engine/core/transform.h"
#include "engine/services/analytics.h"
#include "game/core/event_manager.h"
#include "game/core/game_manager.h"
#include "game/core/profile.h"
#include "game/run/player_controller.h"
#include "game/shop/shop_manager.h"

namespace game {

QV_REFLECT(StartPlay) {
    t.Method("OnStartPlay", &StartPlay::OnStartPlay);
}

void StartPlay::OnStartPlay() {
    ShopManager* shop = ShopManager::Live();
    // The guide check below reads the shop's data, so a shop not yet initialised is brought up
    // first.
    if (shop && !shop->Initialized) shop->Init();
    if (shop && shop->data && shop->data->itemShopGuideState == 1) return;

    Profile* profile = Profile::Live();
    // Without a profile the level counts as 1, reported as "level_1".
    const int level = profile ? profile->Level() : 1;
    qv::Analytics::ProgressionEvent(qv::ProgressionStatus::Start, "level_" + std::to_string(level));

    if (qv::Transform* parent = transform()->parent()) parent->gameObject()->SetActive(false);
    if (!GameManager::ShuttingDown())
        if (GameManager* manager = GameManager::Instance())
            if (PlayerController* pc = manager->GetPlayerController()) pc->SetEnabled(true);
    // Posted last, after the panel is hidden and the character enabled.
    if (!EventManager::ShuttingDown())
        if (EventManager* bus = EventManager::Instance())
            bus->PostNotification(GameEvent::OnLevelStart, this);
}

}  // namespace game
