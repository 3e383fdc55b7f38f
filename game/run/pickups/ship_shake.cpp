/*
 * Rocks a transform by turning it at a steady rate and reversing each axis's speed once its angle
 * leaves the band around zero.
 */
#include "game/run/pickups/ship_shake.h"

#include <cmath>

#include "engine/core/reflection_json.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace game {

QV_REFLECT(ShipShake) {
    t.Field("speedZ", &ShipShake::speedZ).Field("speedX", &ShipShake::speedX);
}

namespace {
// The angle brought into 0..360.
float Wrap360(float a) {
    // fmod keeps the sign, so -2 stays -2 and becomes 358, which Beyond accepts as inside the
    // band.
    a = std::fmod(a, 360.f);
    return a < 0 ? a + 360.f : a;
}
bool Beyond(float angle) {
    const float a = Wrap360(angle);
    return a > 4 && a < 356;
}
}  // namespace

void ShipShake::Update() {
    const qv::Vec3 e = transform()->localEulerAngles();
    if (Beyond(e.z)) speedZ = -speedZ;
    if (Beyond(e.x)) speedX = -speedX;
    const float dt = qv::Time::deltaTime();
    transform()->Rotate({speedX * dt, 0, speedZ * dt});
}

}  // namespace game
