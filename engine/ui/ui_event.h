#pragma once
// A UI event with calls authored in data and listeners added by code.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/reflection.h"

namespace qv {

/// A call written in a scene file: the named method of a component, with an optional argument.
/// `argType` is "", "bool", "int", "float" or "string"; `arg` is its text ("3", "true", ...).
struct PersistentCall {
    QV_STRUCT(PersistentCall)
    Handle<Component> target;
    std::string method;
    std::string argType;
    std::string arg;

    /// The argument as the method receives it.
    CallArg Argument() const;
};

/// Persistent calls first (resolved by name when the event fires, so a renamed or removed
/// method is reported then), then the runtime listeners in the order they were added.
class UiEvent {
    QV_STRUCT(UiEvent)
public:
    UiEvent() = default;
    /// Copies take the authored calls only; listeners belong to the code that added them.
    UiEvent(const UiEvent& other) : calls(other.calls) {}
    UiEvent& operator=(const UiEvent& other) {
        calls = other.calls;
        listeners_.clear();
        return *this;
    }

    std::vector<PersistentCall> calls;

    /// Returns a token for RemoveListener.
    int AddListener(std::function<void()> fn);
    void RemoveListener(int token);
    void RemoveAllListeners();
    int listenerCount() const { return int(listeners_.size()); }

    void Invoke();

private:
    struct Listener {
        int token;
        std::function<void()> fn;
    };
    std::vector<Listener> listeners_;
    int nextToken_ = 1;
};

}  // namespace qv
