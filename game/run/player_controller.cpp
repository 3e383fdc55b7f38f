#include "game/run/player_controller.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/reflection_json.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/character_controller.h"
#include "engine/tween/tweens.h"
#include "game/core/effect_manager.h"
#include "game/core/event_manager.h"
#include "game/core/game_manager.h"
#include "game/core/profile.h"
#include "game/core/sound_manager.h"
#include "game/level/road.h"
#include "game/run/camera_controller.h"
#include "game/run/finish_line_flags.h"
#include "game/run/pickups/portal_transition.h"
#include "game/run/player_loader.h"

namespace game {

QV_REFLECT(PlayerController) {
    t.Field("character", &PlayerController::character)
        .Field("roadWidth", &PlayerController::roadWidth)
        .Field("radius", &PlayerController::radius)
        .Field("speed", &PlayerController::speed)
        .Field("jumpVelocity", &PlayerController::jumpVelocity)
        .Field("jumpGravity", &PlayerController::jumpGravity)
        .Field("jumpSpeed", &PlayerController::jumpSpeed)
        .Field("startRunEvent", &PlayerController::startRunEvent)
        .Field("startIdleEvent", &PlayerController::startIdleEvent)
        .Field("startJumpEvent", &PlayerController::startJumpEvent)
        .Field("startSlideEvent", &PlayerController::startSlideEvent)
        .Field("gravity", &PlayerController::gravity)
        .Method("Jump", &PlayerController::Jump);
}

void PlayerController::Awake() {
    if (!character) character = GetComponent<qv::CharacterController>();
    if (GameManager* manager = GameManager::Instance()) manager->SetPlayerController(this);
    const int level =
        Profile::ShuttingDown() || !Profile::Instance() ? 0 : Profile::Instance()->Speed_lv();
    speed = speed + float(level) * 0.045f;
    z_speed = speed;
    gravity = gravity + float(level) * -0.5f;
}

void PlayerController::OnEnable() {
    CanSwipe = true;
    fellOff = false;
}

void PlayerController::Jump() {
    if (jumping) return;
    jumping = true;
    jumpTime = 0;
    if (auto* sound = SoundManager::Instance()) sound->PlaySFX("jump-02", 0.6f);
}

void PlayerController::SpeedLvUp(int level) {
    speed += float(level) * 0.045f;
    gravity += float(level) * -0.5f;
}

void PlayerController::SetOnSlope(bool state) {
    isOnSlope = state;
    if (state) {
        if (!slidingEffect)
            if (auto* effects = EffectManager::Instance())
                slidingEffect = effects->PlayEffect("SlidingEffect", transform(), false, 0);
        if (qv::GameObject* effect = slidingEffect.Get()) effect->SetActive(true);
    } else if (qv::GameObject* effect = slidingEffect.Get()) {
        effect->SetActive(false);
    }
}

Player* PlayerController::GetPlayer() const {
    PlayerLoader* loader = gameObject()->GetComponentInChildren<PlayerLoader>(true);
    return loader ? loader->GetPlayer() : nullptr;
}

qv::Vec3 PlayerController::Position() const {
    return transform()->position();
}

void PlayerController::Update() {
    if (qv::Input::GetPointerDown())
        executing = true;
    else if (!executing)
        return;
    if (ignoreUpdate) return;
    const float dt = qv::Time::deltaTime();
    GameManager* manager = GameManager::Live();
    if (manager && manager->inCity) {
        CityWalk(dt);
    } else {
        RunControl(dt);
        CheckFallenOff();
    }
    UpdateAnimState();
}

float PlayerController::LaneCentre(float z, float& limit) const {
    GameManager* manager = GameManager::Live();
    Road* road = manager ? manager->GetLevelRoad().Get() : nullptr;
    limit = std::max(0.f, roadWidth - radius);
    float x = 0, y = 0, half = 0;
    if (road && road->LaneAt(z, x, y, half)) return x;
    if (offRoadHalf_ >= 0) limit = std::min(limit, offRoadHalf_);
    return offRoadCentre_;
}

void PlayerController::CheckFallenOff() {
    // Not for a body already taken apart (it may drop as it likes) or past the finish line.
    if (!CanSwipe || FinishLineFlags::Finished) return;
    GameManager* manager = GameManager::Live();
    Road* road = manager ? manager->GetLevelRoad().Get() : nullptr;
    const qv::Vec3 at = transform()->position();
    float x = 0, top = 0, half = 0;
    if (!road) return;
    if (road->LaneAt(at.z, x, top, half)) {
        offRoadTop_ = top;
    } else {
        // Off the lane: the ground is where the last portal set the body down (or the road's
        // last height).
        x = offRoadCentre_;
        top = offRoadTop_;
    }
    if (at.y > top - kFallDepth) return;
    // However it got there, a body under the road would fall for ever with no result: the run
    // is lost, and the body waits back on the road (where a revive goes on from).
    qv::Log::Info("the player fell off the road at ", at.x, ", ", at.z);
    FinishLineFlags::stop = true;
    CanSwipe = false;
    fellOff = true;
    x_speed = y_speed = 0;
    transform()->SetPosition({x, top, at.z});
    ignoreUpdate = true;
}

float PlayerController::DecayToZero(float v, float amount) {
    if (v > 0) return std::max(0.f, v - amount);
    if (v < 0) return std::min(0.f, v + amount);
    return 0;
}

void PlayerController::Move(const qv::Vec3& motion) {
    if (qv::CharacterController* c = character.Get(); c && c->enabled())
        c->Move(motion);
    else
        transform()->SetPosition(transform()->position() + motion);
}

bool PlayerController::Grounded() const {
    qv::CharacterController* c = character.Get();
    return c && c->isGrounded();
}

void PlayerController::FaceMotion() {
    const float yaw = qv::Atan2(x_speed, z_speed) * 57.29578f;
    transform()->SetRotation(qv::Euler(0, yaw, 0));
}

void PlayerController::MoveStep(float dt, float x0) {
    y_speed += dt * gravity;
    // Around the road's centre where it bends sideways (the body is a root object: local x is
    // world x).
    float limit = 0;
    const float centre = LaneCentre(transform()->position().z, limit);
    const float x1 = std::clamp(x0 + dt * x_speed, centre - limit, centre + limit);
    Move({x1 - x0, dt * y_speed, dt * z_speed});
}

void PlayerController::RunControl(float dt) {
    const float x0 = transform()->localPosition().x;

    if (jumping) {
        // Straight ahead, no steering: a jump lands in line with where it started.
        if (jumpTime == 0)
            y_speed = jumpVelocity;
        else
            y_speed -= dt * jumpGravity;
        jumpTime += dt;
        Move({0, dt * y_speed, dt * jumpSpeed});
        if (Grounded()) {
            jumping = false;
            jumpTime = 0;
            y_speed = 0;
        }
        return;
    }

    if (qv::Input::GetPointer() && CanSwipe) {
        touchPosition = qv::Input::pointerPosition();
        if (!isTouchDown) {
            isTouchDown = true;
            touchPositionOrigin = touchPosition;
        }
        const float dx = touchPosition.x - touchPositionOrigin.x;
        float force = 0;
        if (dx > dt * MIN_TOUCH)
            force = std::clamp(2 * dx, 50.f, 130.f);
        else if (dx < -dt * MIN_TOUCH)
            force = std::clamp(2 * dx, -130.f, -50.f);
        if (force != 0)
            x_speed += dt * force / MASS;
        else
            x_speed = DecayToZero(x_speed, dt * DEC_X);

        if (isOnSlope) {
            z_speed = 2 * speed;
            x_speed = std::clamp(x_speed, -speed, speed);
        } else {
            z_speed += dt * Z_FORCE / MASS;
            const float magnitude = std::sqrt(x_speed * x_speed + z_speed * z_speed);
            if (magnitude > speed) {
                x_speed *= speed / magnitude;
                z_speed *= speed / magnitude;
            }
        }
        FaceMotion();
        MoveStep(dt, x0);
        if (!isOnSlope && Grounded()) y_speed = 0;
        touchPositionOrigin = touchPosition;
        return;
    }

    isTouchDown = false;
    if (isOnSlope) {
        x_speed = DecayToZero(x_speed, dt * DEC_X);
        z_speed = 2 * speed;
        FaceMotion();
        MoveStep(dt, x0);
        return;
    }
    if (Grounded()) {
        y_speed = 0;
        return;
    }
    y_speed += dt * gravity;
    Move({0, dt * y_speed, 0});
}

void PlayerController::CityWalk(float dt) {
    if (!qv::Input::GetPointer() || !CanSwipe) {
        isTouchDown = false;
        return;
    }
    touchPosition = qv::Input::pointerPosition();
    if (!isTouchDown) {
        isTouchDown = true;
        touchPositionOrigin = touchPosition;
    }
    qv::Vec2 d(touchPosition.x - touchPositionOrigin.x, touchPosition.y - touchPositionOrigin.y);
    if (glm::dot(d, d) < 1e-10f) {
        qv::Vec3 f = transform()->forward();
        d = {f.x, f.z};
    }
    const float length = glm::length(d);
    d = length > 1e-5f ? d / length : qv::Vec2(0, 0);

    // A normalised blend toward the heading, a fifth of the way per frame.
    qv::Quat from = transform()->rotation();
    qv::Quat to = qv::Euler(0, qv::Atan2(d.x, d.y) * 57.29578f, 0);
    if (glm::dot(from, to) < 0) to = -to;
    transform()->SetRotation(glm::normalize(from * 0.8f + to * 0.2f));
    Move({d.x * speed * dt, 0, d.y * speed * dt});
}

void PlayerController::UpdateAnimState() {
    int state = 0;
    if (qv::Input::GetPointer()) state = 1;
    if (jumping) state = 2;
    if (isOnSlope) state = 3;
    if (state == curAnimState) return;
    curAnimState = state;
    switch (state) {
        case 0:
            startIdleEvent.Invoke();
            break;
        case 1:
            startRunEvent.Invoke();
            break;
        case 2:
            startJumpEvent.Invoke();
            break;
        default:
            startSlideEvent.Invoke();
            break;
    }
}

namespace {
// Reads a bool field of a component known only by its registered name (the portal pair).
bool ReadBoolField(qv::Component* c, const char* field) {
    if (!c) return false;
    const qv::FieldInfo* f = c->Type().FindField(field);
    if (!f || !f->write) return false;
    qv::WriteContext ctx;
    qv::Json v;
    f->write(c, ctx, v);
    return v.is_boolean() && v.get<bool>();
}
}  // namespace

void PlayerController::Teleport(const qv::Vec3& position, const qv::Quat& rotation,
                                qv::Transform* entry, qv::Transform* exit) {
    qv::Log::Info("teleport to ", position.x, ", ", position.y, ", ", position.z);
    const qv::Vec3 correction = transform()->position() - Position();
    transform()->SetPosition(position + qv::Vec3(0, 0, 1) + correction);
    transform()->SetRotation(rotation);
    offRoadTop_ = transform()->position().y;
    offRoadCentre_ = transform()->position().x;
    offRoadHalf_ = -1;
    if (exit) {
        offRoadCentre_ = exit->position().x;
        if (auto* portal = exit->GetComponent<PortalTransition>()) offRoadHalf_ = portal->halfWidth;
    }
    ignoreUpdate = true;
    startIdleEvent.Invoke();

    qv::Transform* entryParent = entry ? entry->parent() : nullptr;
    if (entryParent)
        entryParent->gameObject()->VisitTree(true, [](const qv::GameObject& g) {
            for (auto& c : g.components())
                if (c->Type().FindMethod("ClosePortal")) c->CallMethod("ClosePortal");
            return true;
        });
    if (CameraController* camera = CameraController::Instance.Get()) camera->SetTarget(nullptr);

    qv::Transform* grand = entryParent ? entryParent->parent() : nullptr;
    const bool isEnterPortal = ReadBoolField(
        grand ? grand->gameObject()->GetComponent("Portal") : nullptr, "isEnterPortal");
    if (!EventManager::ShuttingDown())
        if (EventManager* bus = EventManager::Instance())
            bus->PostNotification(GameEvent::OnPortalTeleportBegin, this, isEnterPortal);

    qv::Handle<qv::Transform> exitHandle(exit);
    qv::Handle<PlayerController> self(this);
    qv::Tweens::DelayedCall(
        0.5f,
        [self, exitHandle, isEnterPortal] {
            PlayerController* pc = self.Get();
            if (!pc) return;
            if (qv::Transform* e = exitHandle.Get(); e && e->parent())
                e->parent()->gameObject()->SetActive(false);
            pc->ignoreUpdate = false;
            if (qv::Input::GetPointer())
                pc->startRunEvent.Invoke();
            else
                pc->startIdleEvent.Invoke();
            if (!EventManager::ShuttingDown())
                if (EventManager* bus = EventManager::Instance())
                    bus->PostNotification(GameEvent::OnPortalTeleportEnd, pc, isEnterPortal);
            if (CameraController* camera = CameraController::Instance.Get())
                camera->TeleportPlayer();
        },
        true)
        .SetTarget(this);
}

}  // namespace game
