#pragma once
// Coins flying to the counter when a won level's payout is credited. The result screen credits
// the coins while it covers the counter; the counter keeps showing what it showed when the
// level ended, and once the player is back in the city (the counter in view) the fly effect
// plays and the counter rises icon by icon to the saved count. It only shows: what is paid and
// saved is the result screen's business.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/core/game_event.h"

namespace game {

class CollectAnimation;
class GlobalCoin;

class PayoutFly : public qv::Component {
    QV_COMPONENT(PayoutFly)
public:
    /// The fly effect (the one on this object when left empty).
    qv::Handle<CollectAnimation> fly;
    /// The counter the coins fly to.
    qv::Handle<GlobalCoin> counter;
    /// The count shown when the level ended.
    int shownCoins = 0;
    /// The count the counter rises to.
    int paidCoins = 0;

    void OnLevelEnd(GameEvent e, qv::Component* sender, const EventParam& param);
    void OnSetInCity(GameEvent e, qv::Component* sender, const EventParam& param);

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace game
