/*
 * Answers device queries from an optional override first and from the build platform otherwise.
 * Set and Reset change that one process-wide override, so it affects every later query until it is
 * cleared.
 */
#include "engine/services/device_info.h"

#include <optional>

namespace qv {
namespace {
struct Override {
    DeviceType type;
    std::string model;
};
// An empty optional means that no override is active.
std::optional<Override>& Overridden() {
    static std::optional<Override> o;
    return o;
}
}  // namespace

DeviceType DeviceInfo::type() {
    if (Overridden()) return Overridden()->type;
#if defined(__ANDROID__)
    return DeviceType::Handheld;
#else
    return DeviceType::Desktop;
#endif
}

std::string DeviceInfo::model() {
    if (Overridden()) return Overridden()->model;
    return "PC";
}

void DeviceInfo::Set(DeviceType type, std::string model) {
    Overridden() = Override{type, std::move(model)};
}
void DeviceInfo::Reset() {
    Overridden().reset();
}

}  // namespace qv
