/*
 * Collects a gem on player contact: adds to the level's static counters and the profile's coins,
 * then hides the model and plays the feedback.
 */
#include "game/run/pickups/gem.h"

#include "engine/core/game_object.h"
#include "engine/core/reflection_json.h"
#include "engine/physics/collider.h"
#include "game/core/haptic.h"
#include "game/core/profile.h"
#include "game/run/gates/road_contact.h"

namespace game {

QV_REFLECT(Gem) {
    t.Field("model", &Gem::model)
        .Field("fxPos", &Gem::fxPos)
        .Field("multi", &Gem::multi)
        .Field("col", &Gem::col);
}

void Gem::OnEnable() {
    // Keeps a collected gem from becoming collectable again on a later enable.
    if (prepared_) return;
    prepared_ = true;
    if (!col) col = GetComponent<qv::Collider>();
    if (qv::Collider* c = col.Get()) c->SetEnabled(true);
}

void Gem::OnTriggerEnter(qv::Collider* other) {
    if (!IsPlayerCollider(other)) return;
    Earned += 1;
    // A gem with multi 3 adds 3 here, but still just 1 to Earned and 1 coin.
    Bonus += multi;
    if (!Profile::ShuttingDown())
        if (Profile* profile = Profile::Instance()) profile->AddCoins(1);
    CountTask(InCity() ? 16 : 1);
    if (qv::Collider* c = col.Get()) c->SetEnabled(false);
    if (qv::GameObject* m = model.Get()) m->SetActive(false);
    // Without fxPos the effect plays at the gem itself.
    RoadEffect("GemEffect", fxPos ? fxPos.Get() : transform(), true);
    RoadSfx("diamond", 1);
    Haptic::Emphasis(1, 1);
}

}  // namespace game
