/*
 * Scaling the step by frame time keeps the turning speed independent of frame rate.
 */
#include "game/ui/circle.h"

#include "engine/core/reflection_json.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace game {

QV_REFLECT(Circle) {}

void Circle::Update() {
    transform()->Rotate({0, 0, -10 * qv::Time::deltaTime()});
}

}  // namespace game
