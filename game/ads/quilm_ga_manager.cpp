/*
 * Reports the start and end of a game session to an analytics SDK through static calls on a Java
 * class. The first instance to wake becomes Instance, takes missing credentials from the service
 * settings, starts the SDK and survives scene changes. InitSDK records the start time and posts
 * the start message; quitting posts a second one with the time elapsed since then. Each message is
 * built step by step in the Java class: create, set fields, post, complete.
 */
#include "game/ads/quilm_ga_manager.h"

#include <charconv>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection_json.h"
#include "engine/services/device_info.h"
#include "engine/services/java_bridge.h"
#include "engine/services/service_settings.h"
#include "game/core/common_tools.h"

namespace game {
namespace {
int64_t Now() {
    return CommonTools::ConvertTimeStamp(DateTime::Now());
}
}  // namespace

// appKey and appSecret are not listed as fields; Awake takes them from the service settings when
// they are empty.
QV_REFLECT(QuilmGAManager) {
    t.Field("appId", &QuilmGAManager::appId).Field("packName", &QuilmGAManager::packName);
}

void QuilmGAManager::Awake() {
    // A later duplicate removes its whole game object and returns before touching the SDK, so the
    // session start is posted once.
    if (Instance && Instance != this) {
        qv::Destroy(gameObject());
        return;
    }
    if (Instance) return;
    Instance = this;
    if (appId == 0) {
        std::string text = qv::ServiceSettings::Get(qv::setting::kQuilmAppId);
        // Text that does not begin with a number, or one too large for appId, leaves it at 0.
        std::from_chars(text.data(), text.data() + text.size(), appId);
    }
    if (appKey.empty()) appKey = qv::ServiceSettings::Get(qv::setting::kQuilmAppKey);
    if (appSecret.empty()) appSecret = qv::ServiceSettings::Get(qv::setting::kQuilmAppSecret);
    _startTime = CommonTools::DefaultTimeStamp();
    InitSDK();
    qv::DontDestroyOnLoad(gameObject());
}

void QuilmGAManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void QuilmGAManager::OnApplicationQuit() {
    // A duplicate still waiting to be destroyed must not post a quit message of its own.
    if (Instance == this) GameQuit();
}

void QuilmGAManager::InitSDK() {
    if (_isInit) return;
    _startTime = Now();
    qv::Log::Info("Game Start Time: ", _startTime);
    qv::JavaClass player(qv::JavaBridge::kPlayerClass);
    auto activity = player.GetStatic<qv::JavaObject>("currentActivity");
    qv::JavaValue got = qv::JavaBridge::CallObject(activity, "getApplication");
    // If the call yields anything other than an object, an empty one is passed on, where std::get
    // alone would throw.
    qv::JavaObject app = std::holds_alternative<qv::JavaObject>(got) ? std::get<qv::JavaObject>(got)
                                                                     : qv::JavaObject{};
    qv::Log::Info("Quilm Application", qv::JavaValueText(app));
    qv::JavaClass quilm(kQuilmClass);
    // The application, region and credentials are all set before InitQuilmSDK, and GameStart posts
    // only after it.
    quilm.SetStatic("appIn", app);
    quilm.CallStatic("SetDefaultRegion");
    quilm.SetStatic("AppId", appId);
    qv::Log::Info("Quilm App Id: ", quilm.GetStatic<int64_t>("AppId"));
    quilm.SetStatic("AppKey", appKey);
    quilm.SetStatic("AppSecret", appSecret);
    quilm.CallStatic("InitQuilmSDK");
    GameStart();
    _isInit = true;
    qv::Log::Info("Quilm GA Init Success!");
}

void QuilmGAManager::GameStart() {
    qv::JavaClass quilm(kQuilmClass);
    quilm.CallStatic("CreateMsg");
    quilm.CallStatic("SetMsg", std::string("game_id"), std::string());
    quilm.CallStatic("SetMsg", std::string("pack_name"), packName);
    quilm.CallStatic("SetMsg", std::string("gaid"), std::string());
    quilm.CallStatic("SetMsg", std::string("device_category"), GetDeviceCate());
    quilm.CallStatic("SetMsg", std::string("enter_id"), std::string());
    quilm.CallStatic("SetMsgInt", std::string("client_time"), int32_t(Now()));
    quilm.CallStatic("PostMsg", std::string("10001"), std::string("101"));
    quilm.CallStatic("CompleteMsg");
    qv::Log::Info("========== Game Start Quilm");
}

void QuilmGAManager::GameQuit() {
    // Read once, so that the duration and client_time refer to the same moment: a start at 1000
    // and a quit at 1600 give 600.
    int64_t n = Now();
    qv::JavaClass quilm(kQuilmClass);
    quilm.CallStatic("CreateMsg");
    quilm.CallStatic("SetMsg", std::string("game_id"), std::string());
    quilm.CallStatic("SetMsg", std::string("pack_name"), packName);
    quilm.CallStatic("SetMsg", std::string("gaid"), std::string());
    quilm.CallStatic("SetMsg", std::string("device_category"), GetDeviceCate());
    quilm.CallStatic("SetMsg", std::string("uin"), std::string());
    quilm.CallStatic("SetMsg", std::string("role_name"), std::string());
    quilm.CallStatic("SetMsg", std::string("role_id"), std::string());
    quilm.CallStatic("SetMsgInt", std::string("allonline_time"), int64_t(n - _startTime));
    quilm.CallStatic("SetMsgInt", std::string("client_time"), int32_t(n));
    quilm.CallStatic("PostMsg", std::string("60001"), std::string("601"));
    quilm.CallStatic("CompleteMsg");
    qv::Log::Info("========== Game Quit Quilm");
}

// Among handhelds only models whose name starts with iPad count as tablets; any other handheld is
// reported as a phone, and every other device type as a pc.
std::string QuilmGAManager::GetDeviceCate() {
    if (qv::DeviceInfo::type() == qv::DeviceType::Handheld)
        return qv::DeviceInfo::model().starts_with("iPad") ? "tablet" : "phone";
    return "pc";
}

}  // namespace game
