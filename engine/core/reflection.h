#pragma once
// Fields and named methods of a class, declared once next to the class (QV_REFLECT in its .cpp).
// The one declaration drives scene and prefab loading, saving records, copying objects, the
// scene dump and delayed calls by name.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace qv {

class Component;
struct HandleBase;
struct ReadContext;
struct WriteContext;
using Json = nlohmann::ordered_json;

/// The optional argument of a method bound in data (a button's click target, say).
using CallArg = std::variant<std::monostate, bool, int, float, std::string>;

struct FieldInfo {
    std::string name;
    std::function<void(void* object, const Json& value, ReadContext& ctx)> read;
    /// Writes the field into `out` (null on entry).
    std::function<void(const void* object, WriteContext& ctx, Json& out)> write;
    /// Visits every object handle inside the field (for copying and reference fix-ups).
    std::function<void(void* object, const std::function<void(HandleBase&)>& visit)> visitHandles;
};

struct MethodInfo {
    std::string name;
    std::function<void(Component& target, const CallArg& arg)> call;
};

struct TypeInfo {
    std::string name;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    /// Creates a default instance; set for components only.
    std::function<std::unique_ptr<Component>()> create;

    const FieldInfo* FindField(std::string_view n) const;
    const MethodInfo* FindMethod(std::string_view n) const;
};

/// Declares the reflection hooks of a plain data struct (records, data assets, nested values).
#define QV_STRUCT(Class)                       \
public:                                        \
    static const ::qv::TypeInfo& StaticType(); \
    static void Reflect(::qv::TypeBuilder<Class>& t);

/// Component classes by registered name, for data files.
class TypeRegistry {
public:
    static void Add(const TypeInfo& type);
    template <class T>
    static void Add() {
        Add(T::StaticType());
    }
    static const TypeInfo* Find(std::string_view name);
    static std::vector<const TypeInfo*> All();
};

}  // namespace qv
