/*
 * Delays the visible coin count after a level so that the payout can be seen arriving. The
 * level-end event freezes the counter at the saved coins of that moment; the city event compares
 * this with the coins saved by then and either plays the fly effect or releases the counter
 * straight away.
 */
#include "game/ui/payout_fly.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/reflection_json.h"
#include "game/core/event_manager.h"
#include "game/core/profile.h"
#include "game/ui/collect_animation.h"
#include "game/ui/global_coin.h"

namespace game {

QV_REFLECT(PayoutFly) {
    t.Field("fly", &PayoutFly::fly).Field("counter", &PayoutFly::counter);
}

namespace {
int SavedCoins() {
    Profile* profile = Profile::Live();
    return profile ? profile->Coins() : 0;
}
}  // namespace

void PayoutFly::Awake() {
    if (!fly) fly = GetComponent<CollectAnimation>();
    if (EventManager* bus = EventManager::Instance()) {
        bus->AddListener(GameEvent::OnLevelEnd, OnEvent(this, &PayoutFly::OnLevelEnd));
        bus->AddListener(GameEvent::OnSetInCity, OnEvent(this, &PayoutFly::OnSetInCity));
    }
}

void PayoutFly::OnDestroy() {
    if (EventManager::ShuttingDown()) return;
    if (EventManager* bus = EventManager::Instance()) {
        bus->RemoveEvent(GameEvent::OnLevelEnd, OnEvent(this, &PayoutFly::OnLevelEnd));
        bus->RemoveEvent(GameEvent::OnSetInCity, OnEvent(this, &PayoutFly::OnSetInCity));
    }
}

void PayoutFly::OnLevelEnd(GameEvent, qv::Component*, const EventParam&) {
    shownCoins = SavedCoins();
    if (GlobalCoin* c = counter.Get()) c->Hold(shownCoins);
}

void PayoutFly::OnSetInCity(GameEvent, qv::Component*, const EventParam&) {
    GlobalCoin* c = counter.Get();
    // Without a preceding level end there is no held count, and so nothing to animate.
    if (!c || !c->held()) return;
    paidCoins = SavedCoins();
    CollectAnimation* effect = fly.Get();
    // An unreleased counter would stay frozen, so each case that cannot or need not animate lets
    // go of it here.
    if (!effect || paidCoins <= shownCoins || !gameObject()->activeInHierarchy()) {
        c->Release();
        return;
    }
    // The callbacks capture a handle and look the counter up on each call, since it may be gone
    // before the effect ends.
    qv::Handle<GlobalCoin> target = c;
    const int from = shownCoins, to = paidCoins;
    effect->Collect(
        [target] {
            if (GlobalCoin* g = target.Get()) g->Release();
        },
        [target, from, to](float p) {
            // Going from 100 to 150, p = 0.5 shows 125. Once the counter is released, a late
            // progress call must not hold it again.
            if (GlobalCoin* g = target.Get(); g && g->held())
                g->Hold(from + int(std::lround(p * float(to - from))));
        },
        effect->moveSpeed);
}

}  // namespace game
