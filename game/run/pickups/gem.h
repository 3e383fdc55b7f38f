#pragma once
// A gem on the road: one coin at once, and the level's counters that the result screen pays out
// (the count, the sum of the gems' bonus values and the boss payout of the finish).
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace qv {
class Collider;
class GameObject;
class Transform;
}  // namespace qv

namespace game {

class Gem : public qv::Component {
    QV_COMPONENT(Gem)
public:
    /// Gems collected in this level.
    static inline int Earned = 0;
    /// Sum of the collected gems' multi.
    static inline float Bonus = 0;
    /// Boss payout, written by the finish.
    static inline float Boss = 0;
    /// Zeroes the three counters (at every level build).
    static void ResetCounters() {
        Earned = 0;
        Bonus = 0;
        Boss = 0;
    }

    qv::Handle<qv::GameObject> model;
    qv::Handle<qv::Transform> fxPos;
    /// This gem's bonus value.
    float multi = 1;
    qv::Handle<qv::Collider> col;

    void OnEnable() override;
    void OnTriggerEnter(qv::Collider* other) override;

private:
    bool prepared_ = false;
};

}  // namespace game
