/*
 * Drops a bar when the player runs into it and charges the body for the hit. OnTriggerEnter calls
 * Fall, which hands the bar over to physics, then TakeToll, which works out whether the larger
 * size can pay alone. The barriers share pushLeft, so each fall decides the side of the next one,
 * whichever barrier that is.
 */
#include "game/run/obstacles/barrier.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection_json.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "game/core/game_const.h"
#include "game/core/haptic.h"
#include "game/run/expression_evaluator.h"
#include "game/run/gates/road_contact.h"
#include "game/run/player.h"

namespace game {

QV_REFLECT(Barrier) {
    t.Field("calculation", &Barrier::calculation)
        .Field("leftDirection", &Barrier::leftDirection)
        .Field("rightDirection", &Barrier::rightDirection)
        .Field("force", &Barrier::force)
        .Field("rb", &Barrier::rb)
        .Field("col", &Barrier::col)
        .Field("active", &Barrier::active);
}

void Barrier::OnEnable() {
    // A fallen bar is a loose piece: it must not stop the character that knocked it.
    qv::Physics::IgnoreLayerCollision(GameConst::Data().playerLayer, GameConst::Data().brokenLayer);
    if (!rb) rb = GetComponent<qv::Rigidbody>();
    if (!col) col = GetComponent<qv::Collider>();
}

void Barrier::OnTriggerEnter(qv::Collider* other) {
    if (!IsPlayerCollider(other) || !active) return;
    Fall();
    // The side is switched only after Fall has read it. This and the active flag are set before
    // the body lookup, so a contact without a body still uses up the barrier and its turn.
    pushLeft = !pushLeft;
    active = false;
    Player* body = BodyOf(other);
    if (!body) return;
    Haptic::LightImpact();
    TakeToll(*body, calculation);
    CountTask(20);
    RoadSfx("punch", 1);
}

void Barrier::Fall() {
    if (qv::Collider* c = col.Get()) c->SetTrigger(false);
    qv::Rigidbody* body = rb.Get();
    if (!body) return;
    // A box collider is shrunk to nothing before the body becomes dynamic; other collider shapes
    // keep their size.
    if (auto* box = dynamic_cast<qv::BoxCollider*>(col.Get())) box->SetSize({0, 0, 0});
    body->SetKinematic(false);
    body->SetUseGravity(true);
    qv::Transform* side = pushLeft ? leftDirection.Get() : rightDirection.Get();
    const qv::Vec3 direction = side ? side->forward() : transform()->forward();
    // The force acts at a random point one unit from the bar's position, not at the position
    // itself, so the bar can tumble differently each time.
    body->AddForceAtPosition(direction * force, transform()->position() + RandomOnUnitSphere());
    gameObject()->SetLayer(GameConst::Data().brokenLayer);
}

void Barrier::TakeToll(Player& body, const std::string& calculation) {
    // Equal sizes as shown take from the tall, whatever float noise lies under them.
    const bool fromWeight = body.WeightHundredths() > body.TallHundredths();
    const float larger = fromWeight ? body.Weight : body.Tall;
    std::string error;
    // The toll is tried on paper first, in hundredths: a Tall of 0.5 with "-80" evaluates 50-80
    // and leaves -30.
    const std::optional<int> left = ExpressionEvaluator::EvaluateRounded(
        ExpressionEvaluator::FormatNumber(larger * 100.f) + calculation, &error);
    if (!left) {
        qv::Log::Error("barrier expression failed: ", error);
        return;
    }
    // What is left becomes an expression for the other size. With -30 left, Tall gets "*0+1",
    // which brings it down to 1, and Weight gets "+-30". A remainder of exactly 0 takes this path
    // too and passes on "+0".
    const std::string rest = "+" + std::to_string(*left);
    if (fromWeight) {
        if (*left > 0) {
            body.CalculateWeight(calculation, false);
        } else {
            body.CalculateWeight("*0+1", false);
            body.CalculateTall(rest, false);
        }
    } else if (*left > 0) {
        body.CalculateTall(calculation, false);
    } else {
        body.CalculateTall("*0+1", false);
        body.CalculateWeight(rest, false);
    }
}

}  // namespace game
