#pragma once
// A townsperson walking a loop of points in the city, with a random skin, hat and size bonus.
// Running into one catches it: it vanishes in a flash and the player grows by its bonus.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/city/life/city_life_common.h"

namespace qv {
class Collider;
class NavMeshAgent;
class Transform;
}  // namespace qv

namespace game {

class Player;
class ShapeNum;

class PatrolNpc : public qv::Component {
    QV_COMPONENT(PatrolNpc)
public:
    /// Walked in order, then again from the first.
    std::vector<qv::Handle<qv::Transform>> patrolPoints;
    int32_t currentPatrolPointIndex = 0;
    /// Walks it over the city's navigation mesh.
    qv::Handle<qv::NavMeshAgent> navMeshAgent;
    /// The body, found among the children.
    qv::Handle<Player> model;
    qv::Handle<ShapeNum> shapeNum;
    /// Hundredths of tall the catch gives.
    int32_t randomGrade = 0;
    qv::Handle<qv::Collider> col;

    static constexpr int32_t kMinGrade = 4;
    static constexpr int32_t kMaxGrade = 19;
    static constexpr int32_t kSkinCount = 6;
    static constexpr int32_t kHatCount = 11;
    /// The daily task type counting caught townspeople.
    static constexpr int kCatchTask = 11;

    void SetPatrolDestination(int index);
    void updateSkinColor();
    void updateHat();
    void OnSetInCity(GameEvent e, qv::Component* sender, const EventParam& param);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void OnTriggerEnter(qv::Collider* other) override;

private:
    CityEntryListener entry_;
};

}  // namespace game
