#pragma once
// A multicast event of the ad SDK. Any thread may raise it or change its listeners; a raise
// calls a snapshot of the listeners on the raising thread, outside the lock, so a listener may
// unsubscribe or subscribe others while it runs.
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace qv {

template <class... Args>
class AdEvent {
public:
    using Listener = std::function<void(Args...)>;

    /// Returns a token for Remove.
    int Add(Listener fn) {
        std::lock_guard lock(mutex_);
        listeners_.emplace_back(next_, std::move(fn));
        return next_++;
    }
    void Remove(int token) {
        std::lock_guard lock(mutex_);
        std::erase_if(listeners_, [token](auto& l) { return l.first == token; });
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        listeners_.clear();
    }
    size_t listenerCount() const {
        std::lock_guard lock(mutex_);
        return listeners_.size();
    }
    void Raise(Args... args) const {
        std::vector<std::pair<int, Listener>> snapshot;
        {
            std::lock_guard lock(mutex_);
            snapshot = listeners_;
        }
        for (auto& [token, fn] : snapshot)
            fn(args...);
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::pair<int, Listener>> listeners_;
    int next_ = 1;
};

}  // namespace qv
