#pragma once
// Runs an action after a delay in game time, without the caller owning a component.
#include <functional>

#include "engine/core/component.h"

namespace game {

class DelayProcessor : public qv::Component {
    QV_COMPONENT(DelayProcessor)
public:
    /// Name of the root object that hosts the pending actions of the active scene.
    static constexpr const char* kHostName = "_DelayProcessor";

    /// Runs `action` after `time` seconds of game time (it stretches under a time scale below 1
    /// and stalls at 0). The host lives in the active scene, so replacing that scene drops every
    /// pending action. An empty action is skipped after the wait.
    static void DelayProcess(float time, std::function<void()> action);
    /// The same wait, run by this instance.
    void DelayProcessFunc(float time, std::function<void()> action);
};

}  // namespace game
