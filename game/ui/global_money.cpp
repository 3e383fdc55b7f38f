/*
 * Shows the profile's money in a text, repainting on enable and on each money-change event
 * received while enabled.
 */
#include "game/ui/global_money.h"

#include "engine/core/reflection_json.h"
#include "engine/ui/text.h"
#include "game/core/event_manager.h"
#include "game/core/profile.h"

namespace game {

QV_REFLECT(GlobalMoney) {
    t.Field("MoneyText", &GlobalMoney::MoneyText);
}

void GlobalMoney::OnEnable() {
    if (!EventManager::ShuttingDown())
        if (EventManager* bus = EventManager::Instance())
            bus->AddListener(GameEvent::OnMoneyChange, OnEvent(this, &GlobalMoney::OnMoneyChange));
    // Changes posted while this was disabled were not heard, so the amount is read afresh here.
    Refresh();
}

void GlobalMoney::OnDisable() {
    if (!EventManager::ShuttingDown())
        if (EventManager* bus = EventManager::Instance())
            bus->RemoveEvent(GameEvent::OnMoneyChange, OnEvent(this, &GlobalMoney::OnMoneyChange));
}

void GlobalMoney::OnMoneyChange(GameEvent, qv::Component*, const EventParam&) {
    Refresh();
}

void GlobalMoney::Refresh() {
    Profile* profile = Profile::Live();
    // With no live profile the text keeps whatever it showed before.
    if (!profile) return;
    if (qv::Text* text = MoneyText.Get()) text->text = std::to_string(profile->Money());
}

}  // namespace game
