#pragma once
// The requirement and reward of one dealt task, as the task screens show it.
#include <string>

#include "engine/core/reflection.h"

namespace qv {
template <class T>
class TypeBuilder;
}

namespace game {

struct TaskInfo {
    QV_STRUCT(TaskInfo)
public:
    /// The required count.
    int taskCount = 0;
    /// The reward paid when the task is finished.
    int rewardCount = 0;
    /// The table text, "%s" still in it.
    std::string taskIntro;
    /// 0 coins, 1 money.
    int rewardType = 0;
};

}  // namespace game
