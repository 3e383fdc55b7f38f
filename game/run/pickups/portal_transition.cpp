/*
 * Teleports the player to the linked exit when it passes through this end's plane. The trigger
 * picks up one traveller while the portal is open, LateUpdate compares the traveller's side of the
 * plane from frame to frame, and Cross moves it and schedules the sky change. Opening and closing
 * both forget the traveller and share one scale tween.
 */
#include "game/run/pickups/portal_transition.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/reflection_json.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/render/render_settings.h"
#include "engine/tween/tweens.h"
#include "game/level/sky_renderer.h"
#include "game/run/gates/road_contact.h"
#include "game/run/pickups/portal_view.h"
#include "game/run/player_controller.h"

namespace game {

QV_REFLECT(PortalTransition) {
    t.Field("exit", &PortalTransition::exit)
        .Field("surface", &PortalTransition::surface)
        .Field("halfWidth", &PortalTransition::halfWidth)
        .Field("height", &PortalTransition::height)
        .Field("openTime", &PortalTransition::openTime)
        .Field("closeTime", &PortalTransition::closeTime)
        .Method("OpenPortal", &PortalTransition::OpenPortal)
        .Method("ClosePortal", &PortalTransition::ClosePortal);
}

void PortalTransition::OpenPortal() {
    isOpen = true;
    // Someone already tracked has to enter the trigger again to be noticed.
    traveller_ = {};
    if (qv::Transform* s = surface.Get()) {
        scaleTween_.Kill();
        // Restarts from almost nothing, whatever size an interrupted tween left; OutBack then
        // swells slightly past 1 before settling.
        s->SetLocalScale({0.01f, 0.01f, 0.01f});
        scaleTween_ = qv::Tweens::Scale(s, {1, 1, 1}, openTime).SetEase(qv::Ease::OutBack);
    }
}

void PortalTransition::ClosePortal() {
    isOpen = false;
    traveller_ = {};
    if (qv::Transform* s = surface.Get()) {
        scaleTween_.Kill();
        scaleTween_ = qv::Tweens::Scale(s, {0.01f, 0.01f, 0.01f}, closeTime)
                          .SetEase(qv::Ease::InBack)
                          .SetUpdate(true);
    }
}

void PortalTransition::OnDestroy() {
    scaleTween_.Kill();
}

// Signed depth in the portal's own space: negative is behind the plane, zero or more is on it or
// in front.
float PortalTransition::SideOf(const qv::Vec3& point) const {
    return transform()->InverseTransformPoint(point).z;
}

void PortalTransition::ExitPose(const qv::Vec3& position, const qv::Quat& rotation,
                                qv::Vec3& outPosition, qv::Quat& outRotation) const {
    // With no exit the pose is worked out against this same portal, so the traveller keeps its
    // place and just lands on the plane.
    const PortalTransition* out = exit.Get();
    const qv::Transform* to = out ? out->transform() : transform();
    qv::Vec3 local = transform()->InverseTransformPoint(position);
    local.z = 0;  // come out on the exit's plane
    outPosition = to->TransformPoint(local);
    // Keeps the heading relative to the portal: for yaw alone, entrance 30, exit 90 and traveller
    // 40 give 100.
    outRotation = to->rotation() * glm::inverse(transform()->rotation()) * rotation;
}

void PortalTransition::OnTriggerEnter(qv::Collider* other) {
    if (!isOpen || !IsPlayerCollider(other)) return;
    if (PlayerController* pc = ControllerOf(other)) {
        traveller_ = pc;
        // Gives the first LateUpdate a side to compare with. Someone entering from the front must
        // get behind the plane before a crossing can count.
        lastSide_ = SideOf(pc->Position());
    }
}

void PortalTransition::OnTriggerExit(qv::Collider* other) {
    // Only the tracked player's exit clears it; other colliders leaving change nothing.
    if (traveller_ && ControllerOf(other) == traveller_.Get()) traveller_ = {};
}

void PortalTransition::LateUpdate() {
    PlayerController* pc = traveller_.Get();
    if (!isOpen || !pc) return;
    const qv::Vec3 p = pc->Position();
    const float side = SideOf(p);
    const qv::Vec3 local = transform()->InverseTransformPoint(p);
    // The opening reaches halfWidth to either side and from just above -1 up to height, both in
    // local units.
    const bool inOpening = std::abs(local.x) <= halfWidth && local.y > -1 && local.y < height;
    // The traveller runs along the portal's forward: it crosses from behind the plane to in front.
    if (lastSide_ < 0 && side >= 0 && inOpening) {
        Cross(*pc);
        return;
    }
    // Stored even outside the opening: going from -0.1 to 0.2 beside the frame records 0.2, so
    // stepping sideways into the opening afterwards doesn't teleport.
    lastSide_ = side;
}

void PortalTransition::Cross(PlayerController& traveller) {
    // Dropped first, so one pass gives one teleport.
    traveller_ = {};
    qv::Vec3 position;
    qv::Quat rotation;
    ExitPose(traveller.Position(), traveller.transform()->rotation(), position, rotation);
    PortalTransition* out = exit.Get();
    // The sky seen through this end becomes the world's sky once the traveller is through.
    std::shared_ptr<qv::SkyMaterial> sky;
    // The view sits on the parent object; without one, or without a sky in it, the world's sky
    // stays as it is.
    if (qv::Transform* holder = transform()->parent())
        if (auto* view = holder->GetComponent<PortalView>()) sky = view->sky;
    traveller.Teleport(position, rotation, transform(), out ? out->transform() : transform());
    if (!sky) return;
    // The lambda shares ownership of the sky, keeping it alive for the half second even if the
    // view lets go of it.
    qv::Tweens::DelayedCall(
        0.5f, [sky] { SetWorldSky(sky); }, true);
}

}  // namespace game
