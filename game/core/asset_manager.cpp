/*
 * Gives the manager an empty reflection entry, as it has no fields.
 */
#include "game/core/asset_manager.h"

#include "engine/core/reflection_json.h"

namespace game {

QV_REFLECT(AssetManager) {}

}  // namespace game
