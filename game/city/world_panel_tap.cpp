/*
 * Tests a screen point against a panel standing in the scene by casting a ray from the main
 * camera.
 */
#include "game/city/world_panel_tap.h"

#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"

namespace game {

bool TapLandsOnPanel(const qv::Component& panel, float x, float y) {
    qv::Camera* camera = qv::Camera::main();
    qv::Collider* own = panel.GetComponent<qv::Collider>();
    if (!camera || !own || !own->enabled()) return false;
    const qv::Vec3 scale = panel.transform()->lossyScale();
    // lossyScale includes the parents' scale, so a panel shrunk through its parent counts as
    // closed too.
    if (scale.x <= 0.01f || scale.y <= 0.01f) return false;
    const qv::Ray ray = camera->ScreenPointToRay({x, y, 0});
    // Every hit is compared, not just the nearest, so an object in front does not block the tap.
    for (const qv::RaycastHit& hit :
         qv::Physics::RaycastAll(ray.origin, ray.direction, 200.f, qv::LayerMask::All,
                                 qv::QueryTriggerInteraction::Collide))
        if (hit.collider == own) return true;
    return false;
}

}  // namespace game
