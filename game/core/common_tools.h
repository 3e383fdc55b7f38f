#pragma once
// Small class-wide helpers shared by many components.
#include <cstdint>
#include <string_view>

#include "game/core/date_time.h"

namespace qv {
class GameObject;
}

namespace game {

class CommonTools {
public:
    /// The first root object of the active scene named exactly `name` (in root order), or none.
    /// Children are not searched.
    static qv::GameObject* FindSceneRoot(std::string_view name);
    /// Whole seconds from the local epoch (1970-01-01 00:00 UTC seen in the device's time zone)
    /// to `time`, cut toward zero. With the local time now, this is the Unix time in seconds.
    static int64_t ConvertTimeStamp(const DateTime& time);
    /// ConvertTimeStamp of the local epoch itself: 0.
    static int64_t DefaultTimeStamp();
    /// The local epoch: 1970-01-01 00:00 UTC as a local wall-clock time.
    static DateTime LocalEpoch();
};

}  // namespace game
