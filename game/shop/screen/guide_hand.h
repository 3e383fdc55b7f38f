#pragma once
// The pointing hands of the item-shop guide bob endlessly above the control they point at.
#include "engine/core/object.h"
#include "engine/math/math.h"
#include "engine/tween/tween.h"

namespace qv {
class GameObject;
}

namespace game {

/// Height of the bob in layout units, and the seconds of one way up.
inline constexpr float kGuideBobHeight = 40;
inline constexpr float kGuideBobSeconds = 0.5f;

/// One hand's bob. Stopping puts the hand back where it rested, so a hand shown again starts
/// from the same place instead of drifting up by the part of the bob it was stopped in.
class GuideBob {
public:
    /// Starts bobbing `hand` up from where it is now (stopping any earlier bob first).
    void Start(qv::GameObject* hand);
    void Stop();
    bool running() const { return tween_.IsActive(); }

private:
    qv::Handle<qv::GameObject> hand_;
    qv::Tween tween_;
    qv::Vec2 rest_{0, 0};
    qv::Vec3 restPosition_{0, 0, 0};
};

}  // namespace game
