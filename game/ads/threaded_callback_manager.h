#pragma once
// The main-thread callback queue: any thread may add a callback; the queue runs them on the main
// thread once a frame. Rewards reported on the ad SDK's thread are paid through it.
#include <functional>
#include <mutex>
#include <vector>

#include "engine/core/component.h"

namespace game {

class ThreadedCallbackManager : public qv::Component {
    QV_COMPONENT(ThreadedCallbackManager)
public:
    static inline ThreadedCallbackManager* instance = nullptr;  // main thread only
    static std::mutex lockObject;
    static std::vector<std::function<void()>> callbackQueue;      // under lockObject
    static std::vector<std::function<void()>> executedCallbacks;  // main thread only

    /// Any thread: queues `callback` for the next drain on the main thread.
    static void AddCallback(std::function<void()> callback);
    /// Callbacks waiting (any thread).
    static size_t pendingCount();

    /// The first copy registers and survives scene loads; a later one destroys its object.
    void Awake() override;
    /// Swaps the queue out under the lock and runs it outside, in order.
    void Update() override;
    void OnDestroy() override;
};

}  // namespace game
