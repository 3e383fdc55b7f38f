#pragma once
// The main camera's follow: a fixed offset from the target with a fixed fraction of smoothing per
// frame, kept above the floor while the character slides on a slope or wades through a pool; road
// scenery standing between it and the character fades meanwhile.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/math.h"

namespace qv {
class CharacterController;
class GameObject;
}  // namespace qv

namespace game {

class CameraController : public qv::Component {
    QV_COMPONENT(CameraController)
public:
    /// The live camera controller.
    static inline qv::Handle<CameraController> Instance;

    /// What the camera follows; none parks it.
    qv::Handle<qv::GameObject> target;
    qv::Vec3 offset{0, 0, 0};
    qv::Vec3 targetPosition{0, 0, 0};
    /// The run's standard offset.
    qv::Vec3 targetInitOffset{0, 9, -9};
    float minFloorDistanceOnSlope = 3;
    float minFloorDistanceInPool = 3;
    /// Layers of the floor.
    int roadLayer = -1;

    /// Follows `newTarget`, keeping the current distance as the offset (none: parks).
    void SetTarget(qv::GameObject* newTarget);
    /// Resumes following the player after a portal crossing.
    void TeleportPlayer();
    /// The city's view: pitched 47 degrees, further back and higher.
    void SetInCity();
    /// Jumps to the target at once.
    void UpdatePos();

    void Awake() override;
    void OnDestroy() override;
    void LateUpdate() override;

private:
    /// Fades road scenery standing between the camera and `character`.
    void FadeSceneryInTheWay(qv::GameObject& character);
    qv::Handle<qv::CharacterController> capsule_;
    /// How far above the character's head scenery between it and the camera still fades: the
    /// sightlines over it to the road up to about twelve units ahead.
    static constexpr float kViewAboveHead = 4.5f;
};

}  // namespace game
