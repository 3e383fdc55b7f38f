/*
 * Fetches the task table through the resource system and hands out a copy of its rows.
 */
#include "game/tasks/mission_data.h"

#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "engine/core/reflection_json.h"

namespace game {

QV_REFLECT_STRUCT(MissionData) {
    t.Field("missionList", &MissionData::missionList);
}

std::vector<Mission> MissionData::LoadList() {
    // The static initialiser runs once, on the first call, so the asset type is registered before
    // it is first loaded here and is not registered again.
    static const bool registered = [] {
        qv::Resources::RegisterDataAsset<MissionData>();
        return true;
    }();
    (void)registered;
    auto asset = qv::Resources::Load<qv::DataAsset<MissionData>>(kResourcePath);
    if (!asset) {
        qv::Log::Warning("missing data asset \"", kResourcePath, "\"; no task can be finished");
        return {};
    }
    return asset->value.missionList;
}

}  // namespace game
