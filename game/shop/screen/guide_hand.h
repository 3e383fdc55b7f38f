#pragma once
// The pointing hands of the item-shop guide bob endlessly above the control they point at.
#include "engine/tween/tween.h"

namespace qv {
class GameObject;
}

namespace game {

/// Height of the bob in layout units, and the seconds of one way up.
inline constexpr float kGuideBobHeight = 40;
inline constexpr float kGuideBobSeconds = 0.5f;

/// Starts the endless up-and-back bob of `hand` from where it is now; the tween belongs to the
/// hand and dies with it.
qv::Tween StartGuideBob(qv::GameObject* hand);

}  // namespace game
