#include "game/ui/tessivo_utils.h"

#include "game/ui/toast_overlay.h"

namespace tessivo {

void Utils::Init() {
    if (PluginReady) return;
    PluginReady = true;
    activity =
        qv::JavaClass(qv::JavaBridge::kPlayerClass).GetStatic<qv::JavaObject>("currentActivity");
    game::ToastOverlay::InstallDesktopToast();
}

void Utils::Toast(const std::string& message) {
    Init();
    // Android only lets the UI thread raise a toast. The desktop bridge records the hand-over
    // and has no thread of its own to run it on, so the runnable's body follows at once.
    qv::JavaBridge::CallObject(
        activity, "runOnUiThread",
        {qv::JavaObject{"java.lang.Runnable", "tessivo.Utils$ToastRunnable"}});
    ShowOnUiThread(message);
}

void Utils::ShowOnUiThread(const std::string& message) {
    qv::JavaValue toast =
        qv::JavaClass(kToastClass).CallStaticValue("makeText", {activity, message, kLengthShort});
    if (auto* object = std::get_if<qv::JavaObject>(&toast))
        qv::JavaBridge::CallObject(*object, "show");
}

}  // namespace tessivo
