/*
 * Ends a level in one of two ways, and both open the result screen. The trigger starts Finale, a
 * coroutine that moves the character by tweens and waits between its stages; a stop request picked
 * up by Update drops that coroutine and runs LoseWait instead. `finishCoroutine`, `rushTween` and
 * `rotateTween` hold what is in progress so that a loss can end it. The static flag `Finished`
 * admits one finale a level.
 */
#include "game/run/finish/finish_line.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/reflection_json.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/tween/tweens.h"
#include "game/city/city_env_control.h"
#include "game/core/game_manager.h"
#include "game/core/haptic.h"
#include "game/core/scene_id.h"
#include "game/core/scene_master.h"
#include "game/run/animator.h"
#include "game/run/camera_controller.h"
#include "game/run/finish/boss_animator.h"
#include "game/run/gates/road_contact.h"
#include "game/run/pickups/gem.h"
#include "game/run/player.h"
#include "game/run/player_controller.h"

namespace game {

QV_REFLECT(FinishLine) {
    t.Field("cameraPos", &FinishLine::cameraPos)
        .Field("centerPoint", &FinishLine::centerPoint)
        .Field("jumpPoint", &FinishLine::jumpPoint)
        .Field("kickPoint", &FinishLine::kickPoint)
        .Field("boss", &FinishLine::boss)
        .Field("fx", &FinishLine::fx)
        .Field("col", &FinishLine::col);
}

namespace {

// Prefers the camera registered with the manager and falls back to the live instance. The result
// may be null, so callers test it.
CameraController* MainCameraController() {
    if (!GameManager::ShuttingDown())
        if (GameManager* manager = GameManager::Instance())
            if (CameraController* cc = manager->GetCameraController()) return cc;
    return CameraController::Instance.Get();
}

void OpenResult() {
    if (SceneMaster::ShuttingDown()) return;
    if (SceneMaster* scenes = SceneMaster::Instance()) scenes->OpenScene(SceneID::Result);
}

}  // namespace

// Taking the absolute value gives a positive time even if the centre is already behind: 20 units
// at speed 8 take 2.5 s either way. The speed must not be 0.
float FinishLine::RushDuration(float centreZ, float controllerZ, float speed) {
    return std::abs((centreZ - controllerZ) / speed);
}

float FinishLine::Payout(const Player& body) {
    // (Tall + Weight) x 50 coins, reckoned in the hundredths the sizes stand for: 0.4 and 0.2
    // pay 30, not the 31 a float sum rounds up to.
    const int64_t hundredths = body.TallHundredths() + body.WeightHundredths();
    // Halving as a double keeps the half of an odd sum for the rounding: 61 hundredths give 30.5
    // and pay 31.
    return float(std::ceil(double(hundredths) / 2));
}

void FinishLine::OnEnable() {
    // Switching the line off and on again must not clear `Finished` or the gems collected so far,
    // so the preparation runs once per instance.
    if (prepared_) return;
    prepared_ = true;
    if (!col) col = GetComponent<qv::Collider>();
    Finished = false;
    // The level has just been built: its gem counters start from nothing.
    Gem::ResetCounters();
}

void FinishLine::OnDestroy() {
    // The moves act on the character, not on this object, so they are ended here rather than left
    // running without the line.
    KillMoves();
}

void FinishLine::KillMoves() {
    rushTween.Kill();
    rotateTween.Kill();
}

void FinishLine::Update() {
    if (!stop) return;
    // Cleared at once, so one request starts one LoseWait instead of another every frame.
    stop = false;
    KillMoves();
    // A finale still in progress is dropped here and can no longer reach its payout.
    if (finishCoroutine) StopCoroutine(finishCoroutine);
    finishCoroutine = StartCoroutine(LoseWait());
}

qv::Coroutine FinishLine::LoseWait() {
    co_await qv::WaitForSeconds{1};
    OpenResult();
}

void FinishLine::OnTriggerEnter(qv::Collider* other) {
    if (!IsPlayerCollider(other)) return;
    Player* body = BodyOf(other);
    // A dead body can't win by sliding over the line; its level ends through `stop`.
    if (!body || body->Dead()) return;
    // The capsule may touch the line again while the finale carries it on: one finale a level.
    if (Finished) return;
    // Two bursts 0.1 s apart, both placed 3 above and 5 ahead of the line.
    for (float delay : {0.f, 0.1f}) {
        const char* name = delay == 0 ? "FinishLineEffect1" : "FinishLineEffect2";
        if (qv::GameObject* effect = RoadEffect(name, transform(), false, delay))
            effect->transform()->SetPosition(transform()->position() + qv::Vec3(0, 3, 5));
    }
    RoadSfx("firework", 1);
    Finished = true;
    finishCoroutine = StartCoroutine(Finale(other->gameObject()));
    if (qv::GameObject* env = qv::GameObject::Find("Env"))
        if (auto* control = env->GetComponent<CityEnvControl>()) control->openEnv();
    if (Animator* a = body->GetAnimator()) a->SetTrigger("run");
    Haptic::LightImpact();
}

// Objects may be destroyed while the coroutine waits. Handles are therefore kept next to the raw
// pointers and tested after the waits, before `character` or `body` is used again.
qv::Coroutine FinishLine::Finale(qv::Handle<qv::GameObject> runner) {
    PlayerController* pc = runner ? runner->GetComponent<PlayerController>() : nullptr;
    Player* body = pc ? pc->GetPlayer() : nullptr;
    if (!pc || !body) co_return;
    qv::Handle<PlayerController> controller(pc);
    qv::Handle<Player> player(body);
    // The controller stays off for the whole finale; from here on tweens move the character.
    pc->SetEnabled(false);
    qv::Transform* character = pc->transform();

    // 1. The rush to the centre; the camera turns and pulls back and up while it follows.
    if (qv::Transform* centre = centerPoint.Get()) {
        const float d = RushDuration(centre->position().z, character->localPosition().z, pc->speed);
        rushTween = qv::Tweens::Move(character, centre->position(), d).SetEase(qv::Ease::Linear);
        rotateTween = qv::Tweens::Rotate(character, {0, 0, 0}, d).SetEase(qv::Ease::Linear);
        if (CameraController* cam = MainCameraController()) {
            qv::Tweens::Rotate(cam->transform(), {20, -5, -0.5f}, d).SetEase(qv::Ease::Linear);
            // The pull-back is reckoned from the starting offset, so it doesn't add up over
            // frames: the standard (0, 9, -9) ends at (1.4, 11, -11). The camera's own LateUpdate
            // follows the changing offset.
            const qv::Vec3 start = cam->offset;
            qv::Handle<CameraController> camera(cam);
            qv::Tweens::Value(0, 1, d, [camera, start](float k) {
                if (CameraController* c = camera.Get())
                    c->offset = start + qv::Vec3(1.4f, 2, -2) * k;
            }).SetTarget(cam);
        }
        // The wait is as long as the tweens, so the next move starts from the centre.
        co_await qv::WaitForSeconds{d};
    }
    if (!controller) co_return;

    // 2. On to the jump point.
    if (qv::Transform* jump = jumpPoint.Get()) {
        rushTween =
            qv::Tweens::Move(character, jump->position(), rushTime).SetEase(qv::Ease::Linear);
        co_await qv::WaitForSeconds{rushTime};
    }
    if (!controller || !player) co_return;

    // 3. The slow-motion leap and kick; the camera cuts to the kick shot 1.5 s in.
    for (auto& f : fx)
        if (qv::GameObject* g = f.Get()) g->SetActive(true);
    if (Animator* a = body->GetAnimator()) {
        a->SetTrigger("kick");
        a->speed = 0.3f;
    }
    qv::Handle<qv::Transform> shot(cameraPos.Get());
    qv::Handle<BossAnimator> bossHandle(boss.Get());
    // Runs beside the coroutine, which meanwhile waits for the leap. The cut at 1.5 s plus its 0.3
    // s move add up to the leap's 1.8 s. It captures handles because any of these objects may be
    // gone by then.
    qv::Tweens::DelayedCall(
        1.5f,
        [shot, bossHandle, player] {
            if (CameraController* cam = MainCameraController()) {
                // The camera is parked first; otherwise its LateUpdate would keep pulling it back
                // to the character against the tween.
                cam->SetTarget(nullptr);
                if (qv::Transform* s = shot.Get())
                    qv::Tweens::Move(cam->transform(), s->position(), 0.3f)
                        .SetEase(qv::Ease::Linear);
                qv::Tweens::Rotate(cam->transform(), {60, 0, 0}, 0.3f).SetEase(qv::Ease::Linear);
            }
            if (BossAnimator* b = bossHandle.Get()) b->speed = 0.3f;
            if (Player* p = player.Get())
                if (Animator* a = p->GetAnimator()) a->speed = 0.3f;
        },
        true)
        .SetTarget(this);
    if (qv::Transform* kick = kickPoint.Get()) {
        rushTween =
            qv::Tweens::Jump(character, kick->position(), 2, 1, 1.8f).SetEase(qv::Ease::Linear);
        qv::Tween leap = rushTween;
        // Waits for the tween itself instead of a time. The copy keeps the wait on this leap,
        // whatever `rushTween` holds later.
        co_await qv::WaitUntil{[leap] { return !leap.IsActive(); }};
    }
    if (!controller || !player) co_return;

    // 4. Down to the ground; the boss is knocked over and the crowd cheers.
    const qv::Vec3 at = character->position();
    // Only the height changes. The finale doesn't wait for these 4 s: the result opens after 0.2 +
    // 1.7 = 1.9 s.
    rushTween = qv::Tweens::Move(character, {at.x, 0, at.z}, 4).SetEase(qv::Ease::InOutExpo);
    if (BossAnimator* b = boss.Get()) {
        // Halves the 0.3 set at the camera cut to 0.15. A 0.7 s fall would then take about 4.7 s,
        // so "stop" puts the boss down after 0.2 s.
        b->speed *= 0.5f;
        b->SetTrigger("knock");
    }
    RoadSfx("block", 1);
    CountTask(9);
    Haptic::Success();
    // Captures nothing, so the cheer doesn't depend on the line or the character still existing.
    qv::Tweens::DelayedCall(
        1, [] { RoadSfx("Crowd", 1); }, true);
    co_await qv::WaitForSeconds{0.2f};

    // 5. The boss stays down.
    if (BossAnimator* b = boss.Get()) b->SetTrigger("stop");
    co_await qv::WaitForSeconds{1.7f};

    // 6. The payout, then the result screen.
    if (Player* p = player.Get()) Gem::Boss = Payout(*p);
    // Opened only after the payout is stored. If the character is gone, the payout is skipped but
    // the result screen still opens.
    OpenResult();
}

}  // namespace game
