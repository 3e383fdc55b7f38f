#include "game/run/result/register_result_types.h"

#include "engine/core/reflection.h"
#include "game/run/result/result_scene.h"

namespace game {

void RegisterResultTypes() {
    qv::TypeRegistry::Add<ResultScene>();
}

}  // namespace game
