#pragma once
// The upgrade panel of the start screen: three cards (speed, tall, weight) that each raise one
// saved level of the player, paid with coins or, when the coins fall short, with a rewarded ad.
// The level is applied to the waiting character at once.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/core/event_manager.h"

namespace qv {
class GameObject;
}

namespace game {

class PlayerController;
class Profile;
class UpgradeButton;

class Upgrade : public qv::Component {
    QV_COMPONENT(Upgrade)
public:
    qv::Handle<qv::GameObject> SpeedBtn;
    qv::Handle<qv::GameObject> TallBtn;
    qv::Handle<qv::GameObject> WeightBtn;
    /// The object carrying the level's PlayerController; the game's current one when not set
    /// (the panel lives in the HUD prefab, which cannot point into the level scene).
    qv::Handle<qv::GameObject> PlayerControl;

    /// Delay between an ad's reward and the level it pays for.
    static constexpr float kAdGrantDelay = 0.1f;

    // Taps of the three cards.
    void Speedup();
    void Tallup();
    void Weightup();

    // Grant one level each, after a coin purchase or an ad reward.
    void _upgradeSpeedUp();
    void _upgradeTallup();
    void _upgradeWeightup();

    /// Listener of OnCoinChange: re-evaluates the three cards.
    void UpdateCost(GameEvent Event_Type, qv::Component* Sender, const EventParam& Param);
    /// Level-up flash and sound on the character.
    void UpgradeEffect();

    void OnEnable() override;
    void OnDisable() override;

private:
    enum class Kind { Speed, Tall, Weight };
    void Tap(Kind kind);
    void Grant(Kind kind);
    UpgradeButton* Card(Kind kind) const;
    static int LevelOf(const Profile& profile, Kind kind);
    PlayerController* Controller() const;
    void Refresh();
    bool listening_ = false;
};

}  // namespace game
