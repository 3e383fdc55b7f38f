#pragma once
// The size number floating over a body in the city: the hundredths of tall and weight the body
// has grown above its base, turned to the screen.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/city/life/city_life_common.h"

namespace qv {
class TextLabel3D;
}

namespace game {

class Player;

class ShapeNum : public qv::Component {
    QV_COMPONENT(ShapeNum)
public:
    /// The body shown; set by the owner (the player's own number finds the player instead).
    qv::Handle<Player> shape;
    /// Where the number is written (may be unset).
    qv::Handle<qv::TextLabel3D> shapeNumText;

    /// Hundredths above the base, tall and weight each counted from 0: 0.45 / 0.25 shows 30.
    static int32_t SizeNumber(float tall, float weight);

    Player* GetShape() const;
    int32_t GetShapeNum() const;
    void OnSetInCity(GameEvent e, qv::Component* sender, const EventParam& param);

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    CityEntryListener entry_;
};

}  // namespace game
