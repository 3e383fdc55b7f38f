/*
 * Passes callbacks from any thread to the main thread through static queues. AddCallback needs no
 * live instance: what it queues stays there until a registered instance's Update takes it.
 */
#include "game/ads/threaded_callback_manager.h"

#include "engine/core/reflection_json.h"

namespace game {

std::mutex ThreadedCallbackManager::lockObject;
std::vector<std::function<void()>> ThreadedCallbackManager::callbackQueue;
std::vector<std::function<void()>> ThreadedCallbackManager::executedCallbacks;

QV_REFLECT(ThreadedCallbackManager) {}

void ThreadedCallbackManager::AddCallback(std::function<void()> callback) {
    std::lock_guard lock(lockObject);
    callbackQueue.push_back(std::move(callback));
}

size_t ThreadedCallbackManager::pendingCount() {
    std::lock_guard lock(lockObject);
    // Callbacks already taken out by Update are no longer counted, even if they have yet to run.
    return callbackQueue.size();
}

void ThreadedCallbackManager::Awake() {
    if (instance && instance != this) {
        qv::Destroy(gameObject());
        return;
    }
    instance = this;
    qv::DontDestroyOnLoad(gameObject());
}

void ThreadedCallbackManager::Update() {
    if (instance != this) return;
    {
        std::lock_guard lock(lockObject);
        executedCallbacks.insert(executedCallbacks.end(),
                                 std::make_move_iterator(callbackQueue.begin()),
                                 std::make_move_iterator(callbackQueue.end()));
        callbackQueue.clear();
    }
    // Outside the lock: a callback may queue another or ask for another ad.
    std::vector<std::function<void()>> batch;
    // Despite its name, executedCallbacks holds callbacks about to run. Swapping them into a local
    // leaves it empty before the first call, and a callback queued meanwhile waits for the next
    // Update.
    batch.swap(executedCallbacks);
    for (auto& callback : batch)
        if (callback) callback();
}

void ThreadedCallbackManager::OnDestroy() {
    // A duplicate being destroyed must not clear the registered copy's pointer.
    if (instance == this) instance = nullptr;
}

}  // namespace game
