#pragma once
// The root of a city map: where the player lands, and the celebration that plays when the
// city's required buildings are complete (the camera flies over the city, fireworks go off).
#include <array>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/tween/tween.h"

namespace game {

class CameraController;

class City : public qv::Component {
    QV_COMPONENT(City)
public:
    /// Where the player is placed on entering the city.
    qv::Handle<qv::Transform> PlayerBornPos;
    /// First camera stop of the celebration.
    qv::Handle<qv::Transform> cameraPos1;
    /// Second camera stop; the camera stays here.
    qv::Handle<qv::Transform> cameraPos2;
    /// The point the camera looks at; its object (the celebration display) is hidden until the
    /// fireworks start.
    qv::Handle<qv::Transform> cameraSeePos;
    /// Taken from GameManager when the celebration starts.
    qv::Handle<CameraController> cameraController;

    /// The most recently started city.
    static inline qv::Handle<City> instance;

    // Celebration timings (seconds).
    static constexpr float kStartDelay = 1;      // real time
    static constexpr float kFlyInTime = 2;       // to cameraPos1
    static constexpr float kSweepTime = 6;       // cameraPos1 to cameraPos2
    static constexpr float kFireworksDelay = 2;  // real time, from the start of the sweep
    /// When each firework sound goes off, from the moment the display is shown.
    static constexpr std::array<float, 12> kFireworkTimes = {0,    1,    1.6f, 2.1f, 2.5f, 3.5f,
                                                             3.8f, 4.2f, 5,    6.5f, 6.7f, 7};

    /// Plays the unlock celebration.
    void PlayCityUnlock();
    /// PlayCityUnlock on `instance`, when there is one.
    static void UnlockCity();
    /// Moves the player into the city.
    static void SetInCity();
    void PlayFireworkSound();

    void Start() override;
    void OnDestroy() override;

private:
    void TakeCamera();
    void FlyIn();
    void Sweep();
    void StartFireworks();
    qv::Transform* CameraTransform() const;
    qv::Tween move_, rotate_, sweep_, delay_;
};

}  // namespace game
