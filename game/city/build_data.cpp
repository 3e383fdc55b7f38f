/*
 * Answers questions about buildings by name from a loaded table, and compares a building's target
 * with the grade saved in the live profile.
 */
#include "game/city/build_data.h"

#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "engine/core/reflection_json.h"
#include "game/core/profile.h"

namespace game {

QV_REFLECT_STRUCT(BuildLockData) {
    t.Field("name", &BuildLockData::name)
        .Field("consumeType", &BuildLockData::consumeType)
        .Field("consumeNum", &BuildLockData::consumeNum);
}

QV_REFLECT_STRUCT(BuildData) {
    t.Field("BuildLockList", &BuildData::BuildLockList);
}

// The pointer refers into BuildLockList, so it is valid only until that list changes.
const BuildLockData* BuildData::Find(const std::string& name) const {
    for (const BuildLockData& entry : BuildLockList)
        if (entry.name == name) return &entry;
    return nullptr;
}

int32_t BuildData::ConsumeTypeOf(const std::string& name) const {
    const BuildLockData* entry = Find(name);
    return entry ? entry->consumeType : kNoType;
}

int32_t BuildData::ConsumeNumOf(const std::string& name) const {
    const BuildLockData* entry = Find(name);
    return entry ? entry->consumeNum : kNoTarget;
}

bool BuildData::IsComplete(const std::string& name) const {
    const BuildLockData* entry = Find(name);
    // Needs its own check: the fallback target of ConsumeNumOf is 0, which a grade of 0 would
    // already meet. Without a live profile the grade counts as 0.
    if (!entry) return false;
    Profile* profile = Profile::Live();
    const int grade = profile ? profile->GetBuildGrade(name) : 0;
    return grade >= entry->consumeNum;
}

std::shared_ptr<BuildData> BuildData::Load() {
    // A static local makes the registration run once, ahead of the first load of this asset type.
    static const bool registered = [] {
        qv::Resources::RegisterDataAsset<BuildData>();
        return true;
    }();
    (void)registered;
    auto table = qv::Resources::Load<BuildData>(kResourcePath);
    if (!table)
        qv::Log::Warning("missing data asset \"", kResourcePath, "\"; no building completes");
    return table;
}

}  // namespace game
