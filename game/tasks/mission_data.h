#pragma once
// The task table "MissionData": row k describes task type k + 1.
#include <vector>

#include "engine/core/reflection.h"
#include "game/tasks/mission.h"

namespace qv {
template <class T>
class TypeBuilder;
}

namespace game {

struct MissionData {
    QV_STRUCT(MissionData)
public:
    std::vector<Mission> missionList;

    /// The resource path of the table.
    static constexpr const char* kResourcePath = "MissionData";

    /// The table's rows from the resource (cached by Resources). A missing or broken table
    /// logs a warning and gives no rows: every task then stays unreachable rather than paying.
    static std::vector<Mission> LoadList();
};

}  // namespace game
