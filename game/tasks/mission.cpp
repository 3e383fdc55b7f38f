/*
 * Ties each field of a task row to its key in the table, so a key changed here must change in the
 * data too.
 */
#include "game/tasks/mission.h"

#include "engine/core/reflection_json.h"

namespace game {

QV_REFLECT_STRUCT(Mission) {
    t.Field("type", &Mission::type)
        .Field("text", &Mission::text)
        .Field("textOne", &Mission::textOne)
        .Field("missionCount", &Mission::missionCount)
        .Field("rewardType", &Mission::rewardType)
        .Field("rewardCount", &Mission::rewardCount);
}

}  // namespace game
