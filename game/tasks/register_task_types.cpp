/*
 * Adds the seven task system types to the engine's type registry in one call; a new component of
 * the task system needs its own line in that function to be registered along with them.
 */
#include "game/tasks/register_task_types.h"

#include "engine/core/reflection.h"
#include "game/tasks/screens/task_button.h"
#include "game/tasks/screens/task_card.h"
#include "game/tasks/screens/task_finish.h"
#include "game/tasks/screens/task_hud.h"
#include "game/tasks/screens/task_scene.h"
#include "game/tasks/screens/task_show.h"
#include "game/tasks/task_manager.h"

namespace game {

void RegisterTaskTypes() {
    qv::TypeRegistry::Add<TaskManager>();
    // Task is the card component implemented in task_card.cpp.
    qv::TypeRegistry::Add<Task>();
    qv::TypeRegistry::Add<TaskButton>();
    qv::TypeRegistry::Add<TaskScene>();
    qv::TypeRegistry::Add<TaskFinish>();
    qv::TypeRegistry::Add<TaskShow>();
    qv::TypeRegistry::Add<TaskHUD>();
}

}  // namespace game
