#pragma once
// Writes objects back out in the prefab/scene format (for the scene dump and for checking loads).
#include "engine/core/game_object.h"
#include "engine/core/reflection.h"

namespace qv {

/// `object` with its components (every reflected field) and children. References are written as
/// paths relative to `root`, or, with no root, as scene paths starting with the root's name.
Json WriteObjectTree(const GameObject& object, const GameObject* root);

}  // namespace qv
