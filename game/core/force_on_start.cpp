/*
 * Applies a world-space and a body-space force to the object's rigidbody in Start, and does
 * nothing when there is no body.
 */
#include "game/core/force_on_start.h"

#include "engine/core/reflection_json.h"
#include "engine/physics/rigidbody.h"

namespace game {

QV_REFLECT(ForceOnStart) {
    t.Field("force", &ForceOnStart::force).Field("relativeForce", &ForceOnStart::relativeForce);
}

void ForceOnStart::Start() {
    auto* body = GetComponent<qv::Rigidbody>();
    if (!body) return;
    body->AddForce(force);
    body->AddRelativeForce(relativeForce);
}

}  // namespace game
