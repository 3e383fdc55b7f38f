/*
 * Fires a UI event in two stages: calls stored as data, whose target and method are looked up at
 * that moment, then listeners registered from code. A call that cannot be resolved is logged and
 * skipped, and the rest still run.
 */
#include "engine/ui/ui_event.h"

#include <charconv>

#include "engine/core/log.h"
#include "engine/core/reflection_json.h"

namespace qv {

QV_REFLECT_STRUCT(PersistentCall) {
    t.Field("target", &PersistentCall::target)
        .Field("method", &PersistentCall::method)
        .Field("argType", &PersistentCall::argType)
        .Field("arg", &PersistentCall::arg);
}

QV_REFLECT_STRUCT(UiEvent) {
    t.Field("calls", &UiEvent::calls);
}

// Numbers that fail to parse or are out of range become 0, and trailing text is ignored: "12px" as
// int gives 12. An unknown argType gives the same empty argument as "".
CallArg PersistentCall::Argument() const {
    const char* b = arg.data();
    const char* e = arg.data() + arg.size();
    if (argType == "bool") return arg == "true" || arg == "1";
    if (argType == "int") {
        int v = 0;
        std::from_chars(b, e, v);
        return v;
    }
    if (argType == "float") {
        float v = 0;
        std::from_chars(b, e, v);
        return v;
    }
    if (argType == "string") return arg;
    return std::monostate{};
}

int UiEvent::AddListener(std::function<void()> fn) {
    // Tokens count up and are not reused after removal, so an old token cannot remove a newer
    // listener.
    int token = nextToken_++;
    listeners_.push_back({token, std::move(fn)});
    return token;
}

void UiEvent::RemoveListener(int token) {
    std::erase_if(listeners_, [token](const Listener& l) { return l.token == token; });
}

void UiEvent::RemoveAllListeners() {
    listeners_.clear();
}

void UiEvent::Invoke() {
    // Copies, so a call may add or remove listeners (or clear the event) while it runs.
    auto persistent = calls;
    for (auto& call : persistent) {
        Component* target = call.target.Get();
        if (!target) {
            Log::Warning("UI event: the target of \"", call.method, "\" is gone");
            continue;
        }
        const MethodInfo* m = target->Type().FindMethod(call.method);
        if (!m) {
            Log::Error("UI event: ", target->Type().name, " on \"", target->name(),
                       "\" has no method \"", call.method, "\"");
            continue;
        }
        m->call(*target, call.Argument());
    }
    auto snapshot = listeners_;
    for (auto& l : snapshot) {
        bool stillThere = false;
        // A listener removed by an earlier one in this round is skipped; one added during the
        // round waits for the next Invoke.
        for (auto& cur : listeners_)
            stillThere |= cur.token == l.token;
        if (stillThere && l.fn) l.fn();
    }
}

}  // namespace qv
