/*
 * Declares a label for the player's money that listens for changes only between OnEnable and
 * OnDisable and reads the amount from the profile.
 */
#pragma once
// The money counter.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/core/game_event.h"

namespace qv {
class Text;
}

namespace game {

class GlobalMoney : public qv::Component {
    QV_COMPONENT(GlobalMoney)
public:
    qv::Handle<qv::Text> MoneyText;

    void OnMoneyChange(GameEvent e, qv::Component* sender, const EventParam& param);
    void Refresh();

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace game
