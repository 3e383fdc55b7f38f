/*
 * Flies an object along a curve and switches its collider on when it arrives. SetPoint fixes the
 * three points of the curve and raises `startUpdate`; Update then advances `flightTime` each frame
 * until the flight is over and lowers the flag again. LateUpdate reads the same `flightTime` to
 * hold the spin back until the landing.
 */
#include "game/city/build/build_reward.h"

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/reflection_json.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "game/city/build/flight_curve.h"

namespace game {

QV_REFLECT(BuildReward) {
    t.Field("selfRotationSpeed", &BuildReward::selfRotationSpeed)
        .Field("startPoint", &BuildReward::startPoint)
        .Field("endPoint", &BuildReward::endPoint)
        .Field("controlPoint", &BuildReward::controlPoint)
        .Field("flightDuration", &BuildReward::flightDuration)
        .Field("flightTime", &BuildReward::flightTime)
        .Field("startUpdate", &BuildReward::startUpdate);
}

qv::Vec3 BuildReward::BezierCurve(const qv::Vec3& p0, const qv::Vec3& p1, const qv::Vec3& p2,
                                  float t) {
    return FlightPoint(p0, p1, p2, t);
}

void BuildReward::Awake() {
    // Not collectable while in the air.
    EnableCollider(false);
}

void BuildReward::EnableCollider(bool enabled) {
    if (auto* col = GetComponent<qv::Collider>()) col->SetEnabled(enabled);
}

void BuildReward::SetPoint(const qv::Vec3& startP, const qv::Vec3& endP) {
    startPoint = startP + qv::Vec3(0, 1, 0);
    endPoint = endP + qv::Vec3(0, 0.3f, 0);
    const float d = glm::distance(startPoint, endPoint);
    controlPoint = (startPoint + endPoint) * 0.5f;
    // The middle point rises with the distance, so long throws go higher: for 4 units it lies 3
    // above the midpoint, give or take the random 0.5.
    controlPoint.y += 0.75f * d + qv::Random::Range(-0.5f, 0.5f);
    flightTime = 0;
    startUpdate = true;
    EnableCollider(false);  // the gem's own pickup may have switched it on when created
    transform()->SetPosition(startPoint);
    gameObject()->SetActive(true);
}

void BuildReward::Update() {
    if (!startUpdate) return;
    const bool arrived = StepFlight(flightTime, flightDuration, qv::Time::deltaTime());
    // Also done in the frame of arrival, so the object gets its final position before the collider
    // comes on.
    transform()->SetPosition(
        BezierCurve(startPoint, controlPoint, endPoint, FlightT(flightTime, flightDuration)));
    if (!arrived) return;
    startUpdate = false;
    EnableCollider(true);
}

void BuildReward::LateUpdate() {
    if (flightTime < flightDuration) return;
    transform()->Rotate(qv::Vec3(0, selfRotationSpeed * qv::Time::deltaTime(), 0));
}

}  // namespace game
