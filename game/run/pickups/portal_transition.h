#pragma once
// The portal effect of one portal end: it opens and closes with a short animation and, while
// open, watches the player that entered its trigger; when the player crosses its plane from the
// front it calls the traveller's Teleport with the exit pose and both portal transforms.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/math.h"
#include "engine/tween/tween.h"

namespace qv {
class Collider;
class Transform;
}  // namespace qv

namespace game {

class PlayerController;

class PortalTransition : public qv::Component {
    QV_COMPONENT(PortalTransition)
public:
    /// The end the traveller comes out of.
    qv::Handle<PortalTransition> exit;
    /// The visible disc and ring, scaled from nothing when opening.
    qv::Handle<qv::Transform> surface;
    /// Half the opening's width and its height, in the portal's own space.
    float halfWidth = 2;
    float height = 4.5f;
    /// Seconds of the open and close animations.
    float openTime = 0.45f;
    float closeTime = 0.3f;
    bool isOpen = false;

    void OpenPortal();
    void ClosePortal();
    /// The pose the traveller gets at the exit: the same place and heading relative to the
    /// exit as it had relative to this end.
    void ExitPose(const qv::Vec3& position, const qv::Quat& rotation, qv::Vec3& outPosition,
                  qv::Quat& outRotation) const;
    /// Signed distance of a point in front of (positive) or behind the portal's plane.
    float SideOf(const qv::Vec3& point) const;

    void OnTriggerEnter(qv::Collider* other) override;
    void OnTriggerExit(qv::Collider* other) override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void Cross(PlayerController& traveller);
    qv::Handle<PlayerController> traveller_;
    float lastSide_ = 0;
    qv::Tween scaleTween_;
};

}  // namespace game
