#pragma once
// A pad in the city with a character on a stand and a claim button offering size for a rewarded
// ad. A size-keeping tile mirrors the player's size and, once paid, starts the next level with
// that size kept; a growth tile shows a fixed growth and gives it to the player at once.
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/math.h"
#include "game/city/life/city_life_common.h"

namespace qv {
class Collider;
class Transform;
}  // namespace qv

namespace game {

class Player;
class ShapeNum;

class UpgradePlayerTile : public qv::Component {
    QV_COMPONENT(UpgradePlayerTile)
public:
    /// Tall expression for Player::CalculateTall ("+30"); empty = none.
    std::string calculateTall;
    /// Weight expression for Player::CalculateWeight; empty = none.
    std::string calculateWidth;
    bool keepSize = false;
    qv::Handle<ShapeNum> shapeNum;
    qv::Handle<qv::Transform> modelPos;
    /// The claim button panel; pops up while the player stands on the tile.
    qv::Handle<qv::Transform> claimTran;
    qv::Handle<Player> model;
    qv::Handle<qv::Collider> col;
    bool isTriggerEnter = false;

    /// Degrees per second the size-keeping model turns on its stand.
    static constexpr float kModelSpin = 60;
    /// The popped-up claim panel. It keeps its depth: flattened to none, the panel's rim, face
    /// and label would fight over one depth and show as a white card.
    static constexpr qv::Vec3 kClaimShown{0.8f, 0.8f, 0.8f};

    void InitModel();
    void OnClaimButton();
    void _rvIdlePlayer();
    void OnSetInCity(GameEvent e, qv::Component* sender, const EventParam& param);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void OnTriggerEnter(qv::Collider* other) override;
    void OnTriggerExit(qv::Collider* other) override;

private:
    qv::Transform* Pad() const;
    CityEntryListener entry_;
};

/// The claim panel over an idle-player tile: a tap landing on its collider claims the tile.
class IdleClaimButton : public qv::Component {
    QV_COMPONENT(IdleClaimButton)
public:
    qv::Handle<UpgradePlayerTile> tile;

    /// The screen point (pixels, origin bottom left) lands on this panel.
    bool Hit(float x, float y) const;
    void Update() override;
};

}  // namespace game
