#pragma once
// The development overlay of the game scene: a frame-time readout in the top-left corner and
// three small buttons that jump a level back or forward or grant currency. The buttons show only
// when the setting "debug_overlay" is on, so a player's build never sees them.
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace qv {
class Button;
}

namespace game {

class GameDebug : public qv::Component {
    QV_COMPONENT(GameDebug)
public:
    /// Draws the frame-time readout.
    bool debug = false;
    /// Kept for the scene data; nothing reads it.
    bool autoScreenshot = false;
    /// Bound in the scene to OnLastLevel, OnNextLevel and OnAddCoins.
    qv::Handle<qv::Button> lastLevelButton;
    qv::Handle<qv::Button> nextLevelButton;
    qv::Handle<qv::Button> AddCoinButton;
    /// Smoothed real frame time, seconds.
    float deltaTime = 0;

    /// Coins and money granted by OnAddCoins, each.
    static constexpr int kGrant = 500;

    /// One level back (never below 1), saved; then back to the level from the city.
    void OnLastLevel();
    /// One level forward, saved; then back to the level from the city.
    void OnNextLevel();
    /// 500 coins, then 500 money, so both change notices are posted.
    void OnAddCoins();

    /// The readout's font size for a screen `screenHeight` pixels high (a fiftieth of it).
    static int LabelFontSize(int screenHeight) { return screenHeight / 50; }
    /// "16.7 ms (60 fps)" for a frame time of `seconds`.
    static std::string FrameTimeText(float seconds);
    /// True when the setting "debug_overlay" reads "1" or "true".
    static bool OverlaySettingOn();

    void Awake() override;
    void Update() override;
    void LateUpdate() override;

private:
    static void LeaveCityAndReload();
};

}  // namespace game
