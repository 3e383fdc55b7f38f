/*
 * Registers the fields of TaskInfo by name for reflection; a new field needs its own entry here.
 */
#include "game/tasks/task_info.h"

#include "engine/core/reflection_json.h"

namespace game {

QV_REFLECT_STRUCT(TaskInfo) {
    t.Field("taskCount", &TaskInfo::taskCount)
        .Field("rewardCount", &TaskInfo::rewardCount)
        .Field("taskIntro", &TaskInfo::taskIntro)
        .Field("rewardType", &TaskInfo::rewardType);
}

}  // namespace game
