#pragma once
// One row of the task table: what a task type asks for and what it pays.
#include <string>
#include <vector>

#include "engine/core/reflection.h"

namespace qv {
template <class T>
class TypeBuilder;
}

namespace game {

struct Mission {
    QV_STRUCT(Mission)
public:
    /// The task type the row describes; informative only (the row's position decides).
    int type = 0;
    /// The card text; "%s" stands for the required count.
    std::string text;
    /// The card text when the required count is 1, where the plural would read wrong; empty
    /// when `text` reads right at 1 too.
    std::string textOne;
    /// The required counts to choose from (the difficulty choices).
    std::vector<int> missionCount;
    /// 0: the reward is paid in coins, 1: in money (also the reward icon's index).
    int rewardType = 0;
    /// The reward of each choice, parallel to missionCount.
    std::vector<int> rewardCount;
};

}  // namespace game
