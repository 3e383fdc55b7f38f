#pragma once
// The build table "BuildData": for each building, how it is paid and the build grade at which it
// is complete. The city checks and the build tiles read it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/reflection.h"

namespace qv {
template <class T>
class TypeBuilder;
}

namespace game {

/// One building of the table.
struct BuildLockData {
    QV_STRUCT(BuildLockData)
public:
    /// Matches a build tile's `buildName` and the save record's build names.
    std::string name;
    /// 0 coins; 1 or 2 body size (handled alike); 3 rewarded ads.
    int32_t consumeType = 0;
    /// The build grade at which the building is complete.
    int32_t consumeNum = 0;
};

struct BuildData : qv::Asset {
    QV_STRUCT(BuildData)
public:
    std::vector<BuildLockData> BuildLockList;

    static constexpr const char* kResourcePath = "BuildData";
    /// What a lookup of a name with no entry gives.
    static constexpr int32_t kNoType = -1;
    static constexpr int32_t kNoTarget = 0;

    /// The first entry named `name`, or none.
    const BuildLockData* Find(const std::string& name) const;
    /// The entry's consumeType, kNoType without an entry.
    int32_t ConsumeTypeOf(const std::string& name) const;
    /// The entry's consumeNum, kNoTarget without an entry.
    int32_t ConsumeNumOf(const std::string& name) const;
    /// The saved build grade of `name` has reached its target. A name with no entry never is.
    bool IsComplete(const std::string& name) const;

    /// The table from the resources (cached); none, with a warning, when it is missing.
    static std::shared_ptr<BuildData> Load();
};

}  // namespace game
