#pragma once
// Moves the character: in a level it runs forward while the finger is down and steers by the
// horizontal drag, performs spring jumps, the faster slide on slopes and portal teleports; in the
// city it walks freely like a virtual joystick.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/math.h"
#include "engine/ui/ui_event.h"

namespace qv {
class CharacterController;
class GameObject;
class Transform;
}  // namespace qv

namespace game {

class Player;

class PlayerController : public qv::Component {
    QV_COMPONENT(PlayerController)
public:
    qv::Handle<qv::CharacterController> character;
    /// Half-width of the road; the body centre stays within +-(roadWidth - radius).
    float roadWidth = 5;
    float radius = 1;
    /// Cap on planar speed, raised by the speed level.
    float speed = 5.5f;
    float jumpVelocity = 10.8f;
    float jumpGravity = 9.8f;
    float jumpSpeed = 6;
    /// Raised when the animation state changes (bound to PlayerLoader.Run/Idle/Jump/Slide).
    qv::UiEvent startRunEvent;
    qv::UiEvent startIdleEvent;
    qv::UiEvent startJumpEvent;
    qv::UiEvent startSlideEvent;
    bool isTouchDown = false;
    bool jumping = false;
    float jumpTime = 0;
    qv::Vec3 touchPosition{0, 0, 0};
    qv::Vec3 touchPositionOrigin{0, 0, 0};
    float x_speed = 0;
    float y_speed = 0;
    float z_speed = 0;
    /// Vertical acceleration outside jumps; stronger with the speed level.
    float gravity = -98;
    /// The per-frame update does nothing (teleport, pool, transformation, death).
    bool ignoreUpdate = false;
    /// 0 idle, 1 run, 2 jump, 3 slide.
    int curAnimState = 0;
    /// Set at the first touch after creation; nothing moves before.
    bool executing = false;
    bool isOnSlope = false;
    qv::Handle<qv::GameObject> slidingEffect;
    bool isInPool = false;

    static constexpr float Z_FORCE = 10;
    static constexpr float MASS = 3;
    static constexpr float SLOPE_X_SPEED = 2;
    static constexpr float DEC_X = 7;
    static constexpr float MIN_TOUCH = 220;

    /// Steering input is accepted; false while the character is dead.
    static inline bool CanSwipe = true;
    /// The next level start keeps keepTall / keepWidth (0 = not applied) instead of the base.
    static inline bool keepSize = false;
    static inline float keepTall = 0;
    static inline float keepWidth = 0;

    float Speed() const { return speed; }
    void Jump();
    void SpeedLvUp(int level);
    void SetOnSlope(bool state);
    bool IsOnSlope() const { return isOnSlope; }
    void SetInPool(bool state) { isInPool = state; }
    bool IsInPool() const { return isInPool; }
    void SetIgnoreUpdate(bool state) { ignoreUpdate = state; }
    /// The body under the loader among the children, or none.
    Player* GetPlayer() const;
    qv::Vec3 Position() const;
    bool UseThreshold() const { return true; }
    /// Portal crossing: placed one unit beyond `position`, idle for 0.5 s of real time.
    void Teleport(const qv::Vec3& position, const qv::Quat& rotation, qv::Transform* entry,
                  qv::Transform* exit);

    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    void RunControl(float dt);
    void CityWalk(float dt);
    void UpdateAnimState();
    /// Gravity, the lateral clamp and the forward step, then the move.
    void MoveStep(float dt, float x0);
    void FaceMotion();
    void Move(const qv::Vec3& motion);
    bool Grounded() const;
    static float DecayToZero(float v, float amount);
    /// Centre x of the road the lateral clamp is taken around at distance `z`, and how far the
    /// body's centre may stray from it.
    float LaneCentre(float z, float& limit) const;
    /// A body that has dropped clearly below the road ends the run as a loss.
    void CheckFallenOff();

    // Off the level road's lane (the bonus area) the clamp is centred on the portal the last
    // teleport came out of and keeps the body within its opening, so the body runs in line
    // into the next portal; a body that drops clearly below where it came out has fallen.
    float offRoadCentre_ = 0;
    float offRoadHalf_ = -1;  // no portal yet: the road's own half width
    float offRoadTop_ = 0;

public:
    /// How far below the road's top the body counts as fallen off.
    static constexpr float kFallDepth = 6;
    /// The run under way was lost by a fall off the road (until the controller is enabled
    /// again for the next run).
    bool fellOff = false;
};

}  // namespace game
