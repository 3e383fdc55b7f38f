/*
 * Moves its object in a straight line toward the point last given to SetDestination, at its own
 * height, turning it to face the way it goes. Update measures the offset afresh every frame, so a
 * new destination takes effect on the next one.
 */
#include "game/city/life/walk_agent.h"

#include <algorithm>
#include <cmath>

#include "engine/core/reflection_json.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace game {

QV_REFLECT(WalkAgent) {
    t.Field("speed", &WalkAgent::speed)
        .Field("angularSpeed", &WalkAgent::angularSpeed)
        .Field("stoppingDistance", &WalkAgent::stoppingDistance);
}

namespace {

qv::Vec3 Flat(const qv::Vec3& v) {
    return {v.x, 0, v.z};
}

}  // namespace

void WalkAgent::SetDestination(const qv::Vec3& point) {
    destination_ = point;
    hasPath_ = true;
}

float WalkAgent::remainingDistance() const {
    return hasPath_ ? glm::length(Flat(destination_ - transform()->position())) : 0.f;
}

void WalkAgent::Update() {
    if (!hasPath_) return;
    qv::Transform* t = transform();
    const qv::Vec3 to = Flat(destination_ - t->position());
    const float left = glm::length(to);
    // Also guards the division by left below, which has no direction to give at zero length.
    if (left <= 1e-4f) return;
    const float dt = qv::Time::deltaTime();
    const qv::Vec3 dir = to / left;
    // Stops at the point rather than stepping past it and turning back.
    t->SetPosition(t->position() + dir * std::min(left, speed * dt));
    const qv::Quat facing = qv::LookRotation(dir, qv::Vectors::Up);
    // The fraction applies to the angle still left: 540 degrees per second over a 0.02 s frame
    // gives 540 * 0.02 / 180 = 0.06. The clamp keeps a long frame from turning past the target.
    const float step = std::clamp(angularSpeed * dt / 180.f, 0.f, 1.f);
    t->SetRotation(glm::slerp(t->rotation(), facing, step));
}

}  // namespace game
