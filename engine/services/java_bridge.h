#pragma once
// The bridge to Android Java classes: static fields and static methods of a class by name, and
// calls on the objects they return. On the desktop there is no Java: every call is recorded (in
// order, with its arguments) and answered by a desktop stand-in of the class where there is one
// (the engine's player activity, the Quilm analytics SDK), else by nothing.
#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace qv {

/// A Java object reference; the desktop hands out named placeholders.
struct JavaObject {
    std::string className;
    std::string text;  // what toString() would give
    bool isNull() const { return className.empty(); }
    bool operator==(const JavaObject&) const = default;
};

using JavaValue = std::variant<std::monostate, bool, int32_t, int64_t, std::string, JavaObject>;
/// The value in the text form a log line shows ("null" for none).
std::string JavaValueText(const JavaValue& value);

struct JavaCall {
    enum class Kind { SetStatic, GetStatic, CallStatic, CallObject };
    Kind kind = Kind::CallStatic;
    std::string className;
    std::string member;
    std::vector<JavaValue> args;
};

class JavaClass {
public:
    explicit JavaClass(std::string className) : name_(std::move(className)) {}
    const std::string& name() const { return name_; }

    void SetStatic(const std::string& field, JavaValue value) const;
    JavaValue GetStaticValue(const std::string& field) const;
    template <class T>
    T GetStatic(const std::string& field) const {
        JavaValue v = GetStaticValue(field);
        if (auto* p = std::get_if<T>(&v)) return *p;
        return T{};
    }
    JavaValue CallStaticValue(const std::string& method, std::vector<JavaValue> args = {}) const;
    template <class... A>
    void CallStatic(const std::string& method, A&&... args) const {
        CallStaticValue(method, std::vector<JavaValue>{JavaValue(std::forward<A>(args))...});
    }

private:
    std::string name_;
};

class JavaBridge {
public:
    /// The engine's player class; its static "currentActivity" is the running activity.
    static constexpr const char* kPlayerClass = "org.quorvane.engine.QuorvanePlayer";

    /// Calls a method of an object got from the bridge ("getApplication" on the activity).
    static JavaValue CallObject(const JavaObject& object, const std::string& method,
                                std::vector<JavaValue> args = {});

    /// The calls so far, oldest first (the latest thousand or more).
    static std::vector<JavaCall> calls();
    static void ClearCalls();

    /// A desktop stand-in of one Java class: it sees each call on the class (after it is
    /// recorded) and gives the result. Static fields it does not answer read back what was
    /// written.
    using ClassHandler = std::function<JavaValue(const JavaCall&)>;
    static void SetClassHandler(const std::string& className, ClassHandler handler);
    /// Forgets calls and written fields (the built-in stand-ins stay).
    static void ResetForTests();
};

}  // namespace qv
