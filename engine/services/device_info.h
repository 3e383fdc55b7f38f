#pragma once
// What kind of device the game runs on, as the platform reports it.
#include <string>

namespace qv {

enum class DeviceType { Unknown, Handheld, Console, Desktop };

class DeviceInfo {
public:
    static DeviceType type();
    /// The maker's model name ("Pixel 7", "iPad13,4"); the desktop reports "PC".
    static std::string model();
    /// Pretends to be another device (tests); Reset() goes back to this machine.
    static void Set(DeviceType type, std::string model);
    static void Reset();
};

}  // namespace qv
