/*
 * Records calls meant for Java and answers them from handlers registered by name. The JavaClass
 * methods and CallObject pack their arguments into a JavaCall and pass it to Dispatch, which
 * records it, stores a written static field, runs the matching handler and, for a field read left
 * unanswered, returns the stored value. All state sits in one Bridge behind one mutex, which is
 * not held while a handler runs.
 */
#include "engine/services/java_bridge.h"

#include <map>
#include <mutex>

#include "engine/core/recent.h"
#include "engine/services/quilm_outbox.h"

namespace qv {
namespace {
// Calls are recorded for looking back at; a long session makes thousands.
constexpr size_t kCallsKept = 1000;

// The mutex guards the other members. Written fields are keyed by class and member name; handlers
// by class name, with an "object:" prefix for calls on objects.
struct Bridge {
    std::mutex mutex;
    std::vector<JavaCall> calls;
    std::map<std::pair<std::string, std::string>, JavaValue> fields;
    std::map<std::string, JavaBridge::ClassHandler> handlers;
    bool builtIns = false;
};
Bridge& TheBridge() {
    static Bridge b;
    return b;
}

const JavaObject kActivity{"android.app.Activity", "org.quorvane.engine.QuorvanePlayer@desktop"};
const JavaObject kApplication{"android.app.Application",
                              "org.quorvane.engine.QuorvaneApplication@desktop"};

// The desktop stand-ins every run has.
void InstallBuiltInsLocked(Bridge& b) {
    // Installed on first use, and also before SetClassHandler stores its handler, so a replacement
    // for a built-in is not overwritten later.
    if (b.builtIns) return;
    b.builtIns = true;
    b.handlers[JavaBridge::kPlayerClass] = [](const JavaCall& c) -> JavaValue {
        if (c.kind == JavaCall::Kind::GetStatic && c.member == "currentActivity") return kActivity;
        return {};
    };
    // The prefix keeps calls on an activity object apart from static calls on a class of the same
    // name, as both kinds of handler share one map.
    b.handlers["object:" + kActivity.className] = [](const JavaCall& c) -> JavaValue {
        if (c.member == "getApplication" || c.member == "getApplicationContext")
            return kApplication;
        return {};
    };
    b.handlers[QuilmOutbox::kClassName] = [](const JavaCall& c) -> JavaValue {
        return QuilmOutbox::Handle(c);
    };
}

// Works in three steps: record and look up under the lock, run the handler unlocked, then lock
// again for the field fallback.
JavaValue Dispatch(JavaCall call, const std::string& handlerName) {
    Bridge& b = TheBridge();
    JavaBridge::ClassHandler handler;
    {
        std::lock_guard lock(b.mutex);
        InstallBuiltInsLocked(b);
        AppendRecent(b.calls, call, kCallsKept);
        if (call.kind == JavaCall::Kind::SetStatic && !call.args.empty())
            b.fields[{call.className, call.member}] = call.args.front();
        auto it = b.handlers.find(handlerName);
        // Copies the handler so it can run after the lock is released. It may then call the bridge
        // again without deadlocking on the non-recursive mutex, and replacing it meanwhile does
        // not destroy the running copy.
        if (it != b.handlers.end()) handler = it->second;
    }
    JavaValue result = handler ? handler(call) : JavaValue{};
    // An empty result means the handler did not answer. After SetStatic("coins", 5), a read of
    // coins gives 5 unless the handler returns something itself; a field never written stays
    // empty.
    if (call.kind == JavaCall::Kind::GetStatic && std::holds_alternative<std::monostate>(result)) {
        std::lock_guard lock(b.mutex);
        auto it = b.fields.find({call.className, call.member});
        if (it != b.fields.end()) result = it->second;
    }
    return result;
}
}  // namespace

std::string JavaValueText(const JavaValue& value) {
    struct Visitor {
        std::string operator()(std::monostate) const { return "null"; }
        std::string operator()(bool v) const { return v ? "true" : "false"; }
        std::string operator()(int32_t v) const { return std::to_string(v); }
        std::string operator()(int64_t v) const { return std::to_string(v); }
        std::string operator()(const std::string& v) const { return v; }
        std::string operator()(const JavaObject& v) const { return v.isNull() ? "null" : v.text; }
    };
    return std::visit(Visitor{}, value);
}

void JavaClass::SetStatic(const std::string& field, JavaValue value) const {
    Dispatch({JavaCall::Kind::SetStatic, name_, field, {std::move(value)}}, name_);
}

JavaValue JavaClass::GetStaticValue(const std::string& field) const {
    return Dispatch({JavaCall::Kind::GetStatic, name_, field, {}}, name_);
}

JavaValue JavaClass::CallStaticValue(const std::string& method, std::vector<JavaValue> args) const {
    return Dispatch({JavaCall::Kind::CallStatic, name_, method, std::move(args)}, name_);
}

JavaValue JavaBridge::CallObject(const JavaObject& object, const std::string& method,
                                 std::vector<JavaValue> args) {
    // A call on a null object is not recorded and reaches no handler.
    if (object.isNull()) return {};
    return Dispatch({JavaCall::Kind::CallObject, object.className, method, std::move(args)},
                    "object:" + object.className);
}

std::vector<JavaCall> JavaBridge::calls() {
    std::lock_guard lock(TheBridge().mutex);
    // The copy is made before the lock is released, so the caller can walk it while other threads
    // record more calls.
    return TheBridge().calls;
}

void JavaBridge::ClearCalls() {
    std::lock_guard lock(TheBridge().mutex);
    TheBridge().calls.clear();
}

void JavaBridge::SetClassHandler(const std::string& className, ClassHandler handler) {
    Bridge& b = TheBridge();
    std::lock_guard lock(b.mutex);
    InstallBuiltInsLocked(b);
    b.handlers[className] = std::move(handler);
}

void JavaBridge::ResetForTests() {
    Bridge& b = TheBridge();
    std::lock_guard lock(b.mutex);
    b.calls.clear();
    b.fields.clear();
    // Takes the outbox mutex while holding the bridge mutex. Dispatch runs handlers without the
    // bridge mutex, so the two are not taken in the opposite order there. Handlers set by
    // SetClassHandler survive the reset.
    QuilmOutbox::ResetForTests();
}

}  // namespace qv
