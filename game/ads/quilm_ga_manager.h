#pragma once
// Hands the maker's analytics SDK (Quilm, a Java library reached through the Java bridge) its
// credentials, sends the start message once per process and the quit message at each quit.
#include <cstdint>
#include <string>

#include "engine/core/component.h"

namespace game {

class QuilmGAManager : public qv::Component {
    QV_COMPONENT(QuilmGAManager)
public:
    static constexpr const char* kQuilmClass = "com.velquorin.quilminit.QuilmSDKInit";
    static inline QuilmGAManager* Instance = nullptr;

    // Credentials: zero or empty fields are taken from the service settings at creation. The key
    // and secret are never saved with the scene nor logged.
    int64_t appId = 0;
    std::string appKey;
    std::string appSecret;
    std::string packName = "Quorvane";
    bool _isInit = false;
    int64_t _startTime = 0;

    void Awake() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;

    void InitSDK();
    void GameStart();
    void GameQuit();
    /// "phone" or "tablet" on a handheld (tablet only for a model starting with "iPad"), else "pc".
    static std::string GetDeviceCate();
};

}  // namespace game
