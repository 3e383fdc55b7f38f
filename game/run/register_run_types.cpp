#include "game/run/register_run_types.h"

#include "engine/core/reflection.h"
#include "game/core/game_manager.h"
#include "game/run/animator.h"
#include "game/run/body_mesh.h"
#include "game/run/camera_controller.h"
#include "game/run/city_entry.h"
#include "game/run/player.h"
#include "game/run/player_controller.h"
#include "game/run/player_loader.h"
#include "game/run/spline_controller.h"

namespace game {

void RegisterRunTypes() {
    qv::TypeRegistry::Add<Animator>();
    qv::TypeRegistry::Add<BodyMesh>();
    qv::TypeRegistry::Add<CameraController>();
    qv::TypeRegistry::Add<Player>();
    qv::TypeRegistry::Add<PlayerController>();
    qv::TypeRegistry::Add<PlayerLoader>();
    qv::TypeRegistry::Add<SplineController>();
    GameManager::enterCityHook = &EnterCity;
}

}  // namespace game
