#pragma once
// A ring of pickups circling a centre point in the city: drawn once when the player enters the
// city (it may not appear at all, by its odds), then turned around the centre and spun in place
// every frame. The pickups' own colliders are switched off: the ring is there to be looked at.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/math.h"
#include "game/city/life/city_life_common.h"

namespace qv {
class GameObject;
struct Prefab;
}  // namespace qv

namespace game {

class CirclePickup : public qv::Component {
    QV_COMPONENT(CirclePickup)
public:
    std::shared_ptr<qv::Prefab> prefab;
    /// Degrees per second around the centre.
    float rotationSpeed = 10;
    /// Degrees per second of each pickup about its own up axis.
    float selfRotationSpeed = 5;
    float radius = 10;
    int32_t num = 10;
    /// Chance, 0..1, that the ring appears on this visit.
    float odds = 1;
    std::vector<qv::Handle<qv::GameObject>> objects;
    bool refreshed = false;

    /// Where pickup `i` of `count` starts on a ring of `radius` around `centre`.
    static qv::Vec3 SlotPosition(const qv::Vec3& centre, float radius, int32_t i, int32_t count);

    void Init();
    void OnSetInCity(GameEvent e, qv::Component* sender, const EventParam& param);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    CityEntryListener entry_;
};

}  // namespace game
