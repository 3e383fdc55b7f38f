#pragma once
// An event carrying a float: calls authored in data (each method receives the value) and
// listeners added by code.
#include <functional>
#include <vector>

#include "engine/core/reflection.h"
#include "engine/ui/ui_event.h"

namespace qv {
template <class T>
class TypeBuilder;
}

namespace game {

class FloatEvent {
    QV_STRUCT(FloatEvent)
public:
    FloatEvent() = default;
    /// Copies take the authored calls only.
    FloatEvent(const FloatEvent& other) : calls(other.calls) {}
    FloatEvent& operator=(const FloatEvent& other) {
        calls = other.calls;
        listeners_.clear();
        return *this;
    }
    std::vector<qv::PersistentCall> calls;
    void AddListener(std::function<void(float)> fn) { listeners_.push_back(std::move(fn)); }
    void RemoveAllListeners() { listeners_.clear(); }
    void Invoke(float value);

private:
    std::vector<std::function<void(float)>> listeners_;
};

}  // namespace game
