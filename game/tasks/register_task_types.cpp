#include "game/tasks/register_task_types.h"

#include "engine/core/reflection.h"
#include "game/tasks/task_manager.h"

namespace game {

void RegisterTaskTypes() {
    qv::TypeRegistry::Add<TaskManager>();
}

}  // namespace game
