/*
 * Applies up to two size expressions to the player's body on one contact. OnEnable arms the pad a
 * single time; the trigger disarms it and swaps model for effect before it looks for a body to
 * resize.
 */
#include "game/run/obstacles/scaler.h"

#include "engine/core/game_object.h"
#include "engine/core/reflection_json.h"
#include "engine/physics/collider.h"
#include "game/core/haptic.h"
#include "game/run/gates/expression_gate.h"
#include "game/run/gates/road_contact.h"
#include "game/run/player.h"

namespace game {

QV_REFLECT(Scaler) {
    t.Field("calculationTall", &Scaler::calculationTall)
        .Field("calculationWeight", &Scaler::calculationWeight)
        .Field("model", &Scaler::model)
        .Field("fx", &Scaler::fx)
        .Field("col", &Scaler::col);
}

void Scaler::OnEnable() {
    // Later enables stop here, so switching the object off and on neither re-arms a used pad nor
    // hides its effect again.
    if (prepared_) return;
    prepared_ = true;
    if (qv::GameObject* f = fx.Get()) f->SetActive(false);
    if (!col) col = GetComponent<qv::Collider>();
    if (qv::Collider* c = col.Get()) c->SetEnabled(true);
}

void Scaler::OnTriggerEnter(qv::Collider* other) {
    if (!IsPlayerCollider(other)) return;
    if (qv::Collider* c = col.Get()) c->SetEnabled(false);
    if (qv::GameObject* m = model.Get()) m->SetActive(false);
    if (qv::GameObject* f = fx.Get()) f->SetActive(true);
    Player* body = BodyOf(other);
    if (!body) return;
    const bool city = InCity();
    if (!calculationTall.empty()) {
        body->CalculateTall(calculationTall, false);
        // A harmful expression still applies but counts no task. Two harmless ones count
        // separately: 5 and 13 outside the city, 15 twice inside it.
        if (!ExpressionGate::IsHarmful(calculationTall)) CountTask(city ? 15 : 5);
    }
    if (!calculationWeight.empty()) {
        body->CalculateWeight(calculationWeight, false);
        if (!ExpressionGate::IsHarmful(calculationWeight)) CountTask(city ? 15 : 13);
    }
    RoadSfx("hit-03", 1);
    Haptic::LightImpact();
}

}  // namespace game
