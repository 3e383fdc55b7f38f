/*
 * Plays the celebration of a finished city as a chain of timed steps. PlayCityUnlock waits,
 * TakeCamera announces the start and releases the camera from its target, FlyIn brings it to the
 * first stop, and Sweep carries it to the second and schedules the fireworks. The end of the sweep
 * posts OnPlayCityUnlockEnd. The static instance, set in Start, lets UnlockCity reach the current
 * city without a reference.
 */
#include "game/city/city.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/reflection_json.h"
#include "engine/tween/tweens.h"
#include "game/core/event_manager.h"
#include "game/core/game_manager.h"
#include "game/core/sound_manager.h"
#include "game/run/camera_controller.h"

namespace game {

QV_REFLECT(City) {
    t.Field("PlayerBornPos", &City::PlayerBornPos)
        .Field("cameraPos1", &City::cameraPos1)
        .Field("cameraPos2", &City::cameraPos2)
        .Field("cameraSeePos", &City::cameraSeePos)
        .Field("cameraController", &City::cameraController)
        .Method("PlayCityUnlock", &City::PlayCityUnlock)
        .Method("PlayFireworkSound", &City::PlayFireworkSound);
}

namespace {

void Post(GameEvent e, qv::Component* sender) {
    if (EventManager::ShuttingDown()) return;
    if (EventManager* bus = EventManager::Instance()) bus->PostNotification(e, sender);
}

void PlaySound(const char* name) {
    if (SoundManager::ShuttingDown()) return;
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySFX(name, 1);
}

}  // namespace

void City::Start() {
    instance = this;
    if (qv::Transform* see = cameraSeePos.Get()) see->gameObject()->SetActive(false);
}

void City::OnDestroy() {
    // The callbacks of these tweens capture this, so none may outlive the city.
    for (qv::Tween* t : {&move_, &rotate_, &sweep_, &delay_})
        t->Kill();
    // Another city may have registered itself in Start before this one is destroyed; its
    // registration must stay.
    if (instance.Get() == this) instance.Reset();
}

void City::UnlockCity() {
    if (City* city = instance.Get()) city->PlayCityUnlock();
}

void City::SetInCity() {
    if (GameManager* manager = GameManager::Instance()) manager->SetInCity(true);
}

void City::PlayFireworkSound() {
    PlaySound("firework");
}

qv::Transform* City::CameraTransform() const {
    CameraController* camera = cameraController.Get();
    return camera ? camera->transform() : nullptr;
}

void City::PlayCityUnlock() {
    // A second call during the wait restarts it instead of starting two celebrations.
    delay_.Kill();
    delay_ = qv::Tweens::DelayedCall(
                 kStartDelay, [this] { TakeCamera(); }, true)
                 .SetTarget(this);
}

void City::TakeCamera() {
    Post(GameEvent::OnPlayCityUnlock, this);
    GameManager* manager = GameManager::Instance();
    cameraController = manager ? manager->GetCameraController() : nullptr;
    // The controller lets go of its target before the tweens start to move the same transform.
    if (CameraController* camera = cameraController.Get()) camera->SetTarget(nullptr);
    FlyIn();
}

void City::FlyIn() {
    qv::Transform* camera = CameraTransform();
    qv::Transform* stop = cameraPos1.Get();
    qv::Transform* see = cameraSeePos.Get();
    PlaySound("Crowd");
    if (!camera || !stop || !see) {
        // A map without its camera points still ends the celebration, so the next-level panel
        // pays its bonus and gives the button back.
        sweep_ = qv::Tweens::DelayedCall(kFlyInTime + kSweepTime, [this] {
                     Post(GameEvent::OnPlayCityUnlockEnd, this);
                 }).SetTarget(this);
        return;
    }
    const qv::Quat from = camera->rotation();
    // Aimed from the stop, not from where the camera is now, so the view is right on arrival.
    const qv::Quat to = qv::LookRotation(see->position() - stop->position());
    // A handle rather than the raw pointer, because the camera may be destroyed while the tween
    // still runs.
    qv::Handle<qv::Transform> cam(camera);
    move_.Kill();
    rotate_.Kill();
    move_ = qv::Tweens::Move(camera, stop->position(), kFlyInTime).SetEase(qv::Ease::InOutQuad);
    // Turns with the same duration and easing as the move, so both finish together; the completion
    // of this tween alone leads on to Sweep.
    rotate_ = qv::Tweens::Value(0, 1, kFlyInTime,
                                [cam, from, to](float k) {
                                    if (cam) cam->SetRotation(qv::Slerp(from, to, k));
                                })
                  .SetEase(qv::Ease::InOutQuad)
                  .SetTarget(camera)
                  .OnComplete([this] { Sweep(); });
}

void City::Sweep() {
    qv::Transform* camera = CameraTransform();
    qv::Transform* stop = cameraPos2.Get();
    if (camera && stop) {
        qv::Handle<qv::Transform> cam(camera);
        qv::Handle<qv::Transform> see = cameraSeePos;
        sweep_.Kill();
        // The aim is renewed at each update because the direction to the look-at point changes as
        // the camera travels.
        sweep_ = qv::Tweens::Move(camera, stop->position(), kSweepTime)
                     .SetEase(qv::Ease::InOutQuad)
                     .OnUpdate([cam, see] {
                         if (cam && see) cam->LookAt(see->position());
                     })
                     .OnComplete([this] { Post(GameEvent::OnPlayCityUnlockEnd, this); });
    }
    // delay_ served the opening wait too, which has already fired by now, so it is free to time
    // the fireworks.
    delay_.Kill();
    delay_ = qv::Tweens::DelayedCall(
                 kFireworksDelay, [this] { StartFireworks(); }, true)
                 .SetTarget(this);
}

void City::StartFireworks() {
    // This object has been inactive since Start, yet its transform has been the camera's aim
    // throughout.
    if (qv::Transform* see = cameraSeePos.Get()) see->gameObject()->SetActive(true);
    // Invoke finds the method by its name, so PlayFireworkSound must stay registered under that
    // name in the reflection block.
    for (float at : kFireworkTimes)
        Invoke("PlayFireworkSound", at);
}

}  // namespace game
