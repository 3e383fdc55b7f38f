/*
 * Hands one float first to the calls authored in data, finding each method by name on its target,
 * and then to the listeners added by code.
 */
#include "game/ui/float_event.h"

#include "engine/core/log.h"
#include "engine/core/reflection_json.h"

namespace game {

QV_REFLECT_STRUCT(FloatEvent) {
    t.Field("calls", &FloatEvent::calls);
}

void FloatEvent::Invoke(float value) {
    // Both loops run over copies, so a callee may add or clear entries mid-call without
    // invalidating the iteration.
    auto persistent = calls;
    for (auto& call : persistent) {
        qv::Component* target = call.target.Get();
        const qv::MethodInfo* m = target ? target->Type().FindMethod(call.method) : nullptr;
        if (!m) {
            qv::Log::Warning("float event: no method \"", call.method, "\" to call");
            continue;
        }
        m->call(*target, qv::CallArg(value));
    }
    auto snapshot = listeners_;
    for (auto& fn : snapshot)
        if (fn) fn(value);
}

}  // namespace game
