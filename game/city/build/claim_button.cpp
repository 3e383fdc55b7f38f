#include "game/city/build/claim_button.h"

#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/reflection_json.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "game/city/build/build_tile.h"

namespace game {

QV_REFLECT(ClaimButton) {
    t.Field("tile", &ClaimButton::tile);
}

bool ClaimButton::Hit(float x, float y) const {
    qv::Camera* camera = qv::Camera::main();
    qv::Collider* own = GetComponent<qv::Collider>();
    if (!camera || !own || !own->enabled()) return false;
    // A panel popped down to nothing is not there to tap.
    const qv::Vec3 scale = transform()->lossyScale();
    if (scale.x <= 0.01f || scale.y <= 0.01f) return false;
    const qv::Ray ray = camera->ScreenPointToRay({x, y, 0});
    for (const qv::RaycastHit& hit :
         qv::Physics::RaycastAll(ray.origin, ray.direction, 200.f, qv::LayerMask::All,
                                 qv::QueryTriggerInteraction::Collide))
        if (hit.collider == own) return true;
    return false;
}

void ClaimButton::Update() {
    if (!qv::Input::GetPointerDown()) return;
    const qv::Vec3 at = qv::Input::pointerPosition();
    if (!Hit(at.x, at.y)) return;
    if (BuildTile* t = tile.Get()) t->OnClaimButton();
}

}  // namespace game
