/*
 * Marks the root of its hierarchy, so the objects under it survive too.
 */
#include "game/core/dont_destroy.h"

#include "engine/core/reflection_json.h"

namespace game {

QV_REFLECT(DontDestroy) {}

void DontDestroy::Awake() {
    qv::DontDestroyOnLoad(transform()->root()->gameObject());
}

}  // namespace game
