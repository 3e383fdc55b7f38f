#pragma once
// Prefabs: object templates loaded from "<path>.json" and copied into scenes.
#include <memory>

#include "engine/core/asset.h"
#include "engine/core/game_object.h"

namespace qv {

/// A detached template object tree. It is never in a scene and never wakes up; copy it into the
/// game with Instantiate(prefab->root.get(), parent).
struct Prefab : Asset {
    std::unique_ptr<GameObject> root;
};

}  // namespace qv
