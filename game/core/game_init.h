#pragma once
// The boot: starts analytics, fixes the frame rate, loads the game scene in the background and
// lets it in once the loading bar has finished (or after a forced delay).
#include "engine/core/component.h"
#include "engine/core/coroutine.h"

namespace game {

class GameInit : public qv::Component {
    QV_COMPONENT(GameInit)
public:
    float ForceEnterGameCd = 5;
    bool isNext = false;

    void Awake() override;
    void Start() override;

    /// Lets the game scene in and tells the ads facade that no app-open ad may show any more.
    /// Calling it again repeats the same two effects, which changes nothing.
    void LoadNext();
    /// The forced continue, scheduled by name ForceEnterGameCd seconds after start.
    void DestroyAd() { LoadNext(); }
    /// Loads build index 1 with activation held until both the load and the bar are ready.
    qv::Coroutine LoadSceneAsync();
};

}  // namespace game
