#pragma once
// The small Android utility the rating prompt thanks the player through: a short system toast,
// raised on the activity's UI thread through the Java bridge. On the desktop the bridge's
// stand-in of the toast class shows the message as a card near the bottom of the screen.
#include <string>

#include "engine/services/java_bridge.h"

namespace tessivo {

class Utils {
public:
    /// Shows `message` as a short toast.
    static void Toast(const std::string& message);

    /// The running activity, fetched once from the engine's player class.
    static inline qv::JavaObject activity;
    /// The Android utility plug-in. The game needs nothing from it but the toast, which the
    /// platform gives directly, so it stays unset.
    static inline qv::JavaObject plugin;
    /// The activity has been fetched (once per process).
    static inline bool PluginReady = false;

    /// Android's short toast duration.
    static constexpr int32_t kLengthShort = 0;
    static constexpr const char* kToastClass = "android.widget.Toast";

private:
    static void Init();
    static void ShowOnUiThread(const std::string& message);
};

}  // namespace tessivo
