/*
 * Lowers the object's z angle every frame by speed times frame time.
 */
#include "game/run/pickups/item2.h"

#include "engine/core/reflection_json.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace game {

QV_REFLECT(Item2) {
    t.Field("rotateSpeed", &Item2::rotateSpeed);
}

void Item2::Update() {
    qv::Vec3 e = transform()->eulerAngles();
    // At 90, a 0.02 s frame turns 1.8 degrees.
    e.z -= rotateSpeed * qv::Time::deltaTime();
    transform()->SetEulerAngles(e);
}

}  // namespace game
