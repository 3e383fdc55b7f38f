/*
 * Follows a bone by adding an offset kept in the local space of the Player found among its
 * parents. OnEnable measures that offset once; Update rebuilds the world position from it.
 */
#include "game/run/pickups/connect_bone.h"

#include "engine/core/game_object.h"
#include "engine/core/reflection_json.h"
#include "engine/core/transform.h"
#include "game/run/player.h"

namespace game {

QV_REFLECT(ConnectBone) {
    t.Field("target", &ConnectBone::target)
        .Field("offset", &ConnectBone::offset)
        .Field("originOffset", &ConnectBone::originOffset);
}

qv::Transform* ConnectBone::Body() const {
    Player* body = gameObject()->GetComponentInParent<Player>(true);
    return body ? body->transform() : nullptr;
}

void ConnectBone::OnEnable() {
    if (measured_) return;
    qv::Transform* body = Body();
    qv::Transform* bone = target.Get();
    // Returns before measured_ is set, so a later enable tries again.
    if (!body || !bone) return;
    measured_ = true;
    originOffset = body->InverseTransformPoint(transform()->position()) -
                   body->InverseTransformPoint(bone->position());
}

void ConnectBone::Update() {
    qv::Transform* body = Body();
    qv::Transform* bone = target.Get();
    if (!body || !bone) return;
    // In body space, a bone at (0, 2, 0), originOffset (0, 0, 1) and offset (0, 0.5, 0) give (0,
    // 2.5, 1).
    transform()->SetPosition(body->TransformPoint(body->InverseTransformPoint(bone->position()) +
                                                  originOffset + offset));
}

}  // namespace game
