#pragma once
// How reflected fields read and write JSON. Include this only in .cpp files (QV_REFLECT bodies,
// loaders): it brings in the whole JSON library.
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/transform.h"
#include "engine/math/math.h"

namespace qv {

/// State while reading fields: where we are (for messages), references to fix up once the
/// whole object tree exists, and how to load assets by path.
struct ReadContext {
    std::string file;     // the file being read, for messages
    std::string pointer;  // JSON pointer of the value being read
    std::vector<std::string> errors;

    struct Fixup {
        HandleBase* handle;
        std::string path;      // object path relative to the file's root
        std::string typeName;  // component class after '#', or empty
        std::function<Object*(GameObject*, std::string_view)> pick;
        std::string pointer;
    };
    std::vector<Fixup> fixups;
    /// Loads an asset of a type by resource path; unset where assets cannot be loaded.
    std::function<std::shared_ptr<Asset>(const std::type_info&, const std::string&)> loadAsset;

    void Error(const std::string& message);
    /// Appends `key` to the pointer for the lifetime of the returned guard.
    struct Scope {
        ReadContext& ctx;
        size_t size;
        ~Scope() { ctx.pointer.resize(size); }
    };
    Scope Enter(const std::string& key);
};

/// State while writing fields: handles are written as paths relative to `root` (or to their
/// scene root when `root` is none).
struct WriteContext {
    const GameObject* root = nullptr;
};

/// The slash path from `root` to `object` ("" for the root itself); for a root of none, the path
/// from the object's scene root including that root's name. Empty optional when outside.
std::string ObjectPath(const GameObject* root, const GameObject* object, bool* inside);

// --- Value traits ---------------------------------------------------------------------------

template <class T, class = void>
struct HasStaticType : std::false_type {};
template <class T>
struct HasStaticType<T, std::void_t<decltype(T::StaticType())>> : std::true_type {};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
struct IsHandle : std::false_type {};
template <class T>
struct IsHandle<Handle<T>> : std::true_type {};

template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

void ReadStructFields(const TypeInfo& type, void* object, const Json& j, ReadContext& ctx);
Json WriteStructFields(const TypeInfo& type, const void* object, WriteContext& ctx);

template <class T>
void ReadValue(T& out, const Json& j, ReadContext& ctx);
template <class T>
Json WriteValue(const T& v, WriteContext& ctx);
template <class T>
void VisitValueHandles(T& v, const std::function<void(HandleBase&)>& visit);

bool ReadVecN(float* out, int n, const Json& j, ReadContext& ctx);
bool ReadColor(Color& out, const Json& j, ReadContext& ctx);

template <class T>
void ReadValue(T& out, const Json& j, ReadContext& ctx) {
    if constexpr (std::is_same_v<T, bool>) {
        if (j.is_boolean())
            out = j.get<bool>();
        else if (j.is_number_integer())
            out = j.get<int64_t>() != 0;
        else
            ctx.Error("expected a boolean");
    } else if constexpr (std::is_enum_v<T>) {
        if (j.is_number_integer())
            out = static_cast<T>(j.get<int64_t>());
        else
            ctx.Error("expected an enum number");
    } else if constexpr (std::is_integral_v<T>) {
        if (j.is_number_integer()) {
            auto v = j.get<int64_t>();
            if (v < int64_t(std::numeric_limits<T>::min()) ||
                (v > 0 && uint64_t(v) > uint64_t(std::numeric_limits<T>::max())))
                ctx.Error("integer out of range");
            else
                out = static_cast<T>(v);
        } else if (j.is_number_float() && std::isfinite(j.get<double>()) &&
                   j.get<double>() == std::floor(j.get<double>()) &&
                   std::abs(j.get<double>()) < 9e15) {
            // Range-check before converting: an out-of-range double to int is undefined.
            double d = j.get<double>();
            if (d < double(std::numeric_limits<T>::min()) ||
                d > double(std::numeric_limits<T>::max()))
                ctx.Error("integer out of range");
            else
                out = static_cast<T>(d);
        } else {
            ctx.Error("expected an integer");
        }
    } else if constexpr (std::is_floating_point_v<T>) {
        // A number beyond the type's range would read as infinity, which writes back as null.
        if (!j.is_number())
            ctx.Error("expected a number");
        else if (!std::isfinite(j.get<T>()))
            ctx.Error("number out of range");
        else
            out = j.get<T>();
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (j.is_string())
            out = j.get<std::string>();
        else
            ctx.Error("expected a string");
    } else if constexpr (std::is_same_v<T, Vec2>) {
        ReadVecN(&out.x, 2, j, ctx);
    } else if constexpr (std::is_same_v<T, Vec3>) {
        ReadVecN(&out.x, 3, j, ctx);
    } else if constexpr (std::is_same_v<T, Vec4>) {
        ReadVecN(&out.x, 4, j, ctx);
    } else if constexpr (std::is_same_v<T, Quat>) {
        // Written as Euler degrees [x, y, z].
        Vec3 e{0, 0, 0};
        if (ReadVecN(&e.x, 3, j, ctx)) out = Euler(e);
    } else if constexpr (std::is_same_v<T, Color>) {
        ReadColor(out, j, ctx);
    } else if constexpr (IsVector<T>::value) {
        if (!j.is_array()) {
            ctx.Error("expected an array");
            return;
        }
        T result;
        result.resize(j.size());
        size_t errors = ctx.errors.size(), fixups = ctx.fixups.size();
        for (size_t i = 0; i < j.size(); ++i) {
            auto scope = ctx.Enter(std::to_string(i));
            ReadValue(result[i], j[i], ctx);
        }
        if (ctx.errors.size() != errors) {
            // One bad element keeps the whole list as it was, like any other member; drop the
            // reference fix-ups that point into the discarded list.
            ctx.fixups.resize(fixups);
            return;
        }
        out = std::move(result);
    } else if constexpr (IsHandle<T>::value) {
        using Target = std::remove_pointer_t<decltype(out.Get())>;
        if (j.is_null()) {
            out.Reset();
            return;
        }
        if (!j.is_string()) {
            ctx.Error("expected an object reference path");
            return;
        }
        std::string text = j.get<std::string>();
        std::string path = text, typeName;
        if (auto hash = text.find('#'); hash != std::string::npos) {
            path = text.substr(0, hash);
            typeName = text.substr(hash + 1);
        }
        ctx.fixups.push_back({&out, path, typeName,
                              [](GameObject* go, std::string_view type) -> Object* {
                                  if constexpr (std::is_same_v<Target, GameObject>) {
                                      return go;
                                  } else if constexpr (std::is_same_v<Target, Transform>) {
                                      return go->transform();
                                  } else {
                                      if (!type.empty())
                                          return dynamic_cast<Target*>(go->GetComponent(type));
                                      return go->GetComponent<Target>();
                                  }
                              },
                              ctx.pointer});
    } else if constexpr (IsSharedPtr<T>::value) {
        using A = typename T::element_type;
        static_assert(std::is_base_of_v<Asset, A>, "shared_ptr fields hold assets");
        if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
            out.reset();
        } else if (!j.is_string()) {
            ctx.Error("expected a resource path");
        } else if (ctx.loadAsset) {
            auto a = ctx.loadAsset(typeid(A), j.get<std::string>());
            out = std::dynamic_pointer_cast<A>(a);
            if (!out) ctx.Error("missing resource \"" + j.get<std::string>() + "\"");
        }
    } else if constexpr (HasStaticType<T>::value) {
        ReadStructFields(T::StaticType(), &out, j, ctx);
    } else {
        static_assert(sizeof(T) == 0, "this field type cannot be reflected");
    }
}

template <class T>
Json WriteValue(const T& v, WriteContext& ctx) {
    if constexpr (std::is_same_v<T, bool> || std::is_arithmetic_v<T> ||
                  std::is_same_v<T, std::string>) {
        if constexpr (std::is_floating_point_v<T>) {
            if (!std::isfinite(v)) return nullptr;
        }
        return Json(v);
    } else if constexpr (std::is_enum_v<T>) {
        return Json(static_cast<int64_t>(v));
    } else if constexpr (std::is_same_v<T, Vec2>) {
        return Json::array({v.x, v.y});
    } else if constexpr (std::is_same_v<T, Vec3>) {
        return Json::array({v.x, v.y, v.z});
    } else if constexpr (std::is_same_v<T, Vec4>) {
        return Json::array({v.x, v.y, v.z, v.w});
    } else if constexpr (std::is_same_v<T, Quat>) {
        Vec3 e = ToEuler(v);
        return Json::array({e.x, e.y, e.z});
    } else if constexpr (std::is_same_v<T, Color>) {
        return Json::array({v.r, v.g, v.b, v.a});
    } else if constexpr (IsVector<T>::value) {
        Json a = Json::array();
        for (const auto& e : v)
            a.push_back(WriteValue(e, ctx));
        return a;
    } else if constexpr (IsHandle<T>::value) {
        Object* o = v.GetObject();
        if (!o) return nullptr;
        const GameObject* go = dynamic_cast<GameObject*>(o);
        const Component* c = dynamic_cast<Component*>(o);
        if (c) go = c->gameObject();
        bool inside = false;
        std::string path = ObjectPath(ctx.root, go, &inside);
        if (!inside) return nullptr;
        if (c && !dynamic_cast<const Transform*>(c)) path += "#" + c->Type().name;
        return path;
    } else if constexpr (IsSharedPtr<T>::value) {
        if (!v) return nullptr;
        return v->resourcePath;
    } else if constexpr (HasStaticType<T>::value) {
        return WriteStructFields(T::StaticType(), &v, ctx);
    } else {
        static_assert(sizeof(T) == 0, "this field type cannot be reflected");
    }
}

template <class T>
void VisitValueHandles(T& v, const std::function<void(HandleBase&)>& visit) {
    if constexpr (IsHandle<T>::value) {
        visit(v);
    } else if constexpr (IsVector<T>::value) {
        if constexpr (!std::is_same_v<T, std::vector<bool>>)
            for (auto& e : v)
                VisitValueHandles(e, visit);
    } else if constexpr (HasStaticType<T>::value) {
        for (auto& f : T::StaticType().fields)
            if (f.visitHandles) f.visitHandles(&v, visit);
    }
}

template <class T>
constexpr bool MayHoldHandles() {
    if constexpr (IsHandle<T>::value)
        return true;
    else if constexpr (IsVector<T>::value)
        return MayHoldHandles<typename T::value_type>();
    else
        return HasStaticType<T>::value;
}

// --- Building a type ------------------------------------------------------------------------

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class M>
    TypeBuilder& Field(const char* name, M T::*member) {
        FieldInfo f;
        f.name = name;
        f.read = [member](void* o, const Json& j, ReadContext& ctx) {
            ReadValue(static_cast<T*>(o)->*member, j, ctx);
        };
        f.write = [member](const void* o, WriteContext& ctx) {
            return WriteValue(static_cast<const T*>(o)->*member, ctx);
        };
        if constexpr (MayHoldHandles<M>()) {
            f.visitHandles = [member](void* o, const std::function<void(HandleBase&)>& visit) {
                VisitValueHandles(static_cast<T*>(o)->*member, visit);
            };
        }
        info_.fields.push_back(std::move(f));
        return *this;
    }

    TypeBuilder& Method(const char* name, void (T::*m)()) {
        info_.methods.push_back(
            {name, [m](Component& c, const CallArg&) { (static_cast<T&>(c).*m)(); }});
        return *this;
    }
    template <class A>
    TypeBuilder& Method(const char* name, void (T::*m)(A)) {
        using Arg = std::decay_t<A>;
        info_.methods.push_back({name, [m](Component& c, const CallArg& arg) {
                                     Arg value{};
                                     if (auto* p = std::get_if<Arg>(&arg)) value = *p;
                                     (static_cast<T&>(c).*m)(value);
                                 }});
        return *this;
    }

    /// Takes in the fields and methods of base class B.
    template <class B>
    TypeBuilder& Inherit() {
        static_assert(std::is_base_of_v<B, T>);
        TypeInfo baseInfo;
        TypeBuilder<B> b(baseInfo);
        B::Reflect(b);
        for (auto& f : baseInfo.fields) {
            FieldInfo g;
            g.name = f.name;
            g.read = [r = f.read](void* o, const Json& j, ReadContext& ctx) {
                r(static_cast<B*>(static_cast<T*>(o)), j, ctx);
            };
            g.write = [w = f.write](const void* o, WriteContext& ctx) {
                return w(static_cast<const B*>(static_cast<const T*>(o)), ctx);
            };
            if (f.visitHandles)
                g.visitHandles = [v = f.visitHandles](void* o, const auto& visit) {
                    v(static_cast<B*>(static_cast<T*>(o)), visit);
                };
            info_.fields.push_back(std::move(g));
        }
        for (auto& m : baseInfo.methods)
            info_.methods.push_back(m);
        return *this;
    }

private:
    TypeInfo& info_;
};

template <class T>
TypeInfo BuildType(const char* name) {
    TypeInfo info;
    info.name = name;
    if constexpr (std::is_base_of_v<Component, T> && !std::is_abstract_v<T> &&
                  std::is_default_constructible_v<T>) {
        info.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    }
    TypeBuilder<T> b(info);
    T::Reflect(b);
    return info;
}

/// Copies a component: its copy constructor where it has one, else its reflected fields.
std::unique_ptr<Component> CloneByFields(const Component& source);
template <class T>
std::unique_ptr<Component> CloneComponent(const T& source) {
    if constexpr (std::is_copy_constructible_v<T> && !std::is_abstract_v<T>) {
        return std::make_unique<T>(source);
    } else {
        return CloneByFields(source);
    }
}

/// Reads a reflected struct from JSON text: missing members keep their defaults, unknown ones
/// are ignored. Returns false (and leaves `out` as it was) when the text is not a JSON object.
template <class T>
bool RecordFromJson(T& out, const std::string& text, std::string* error = nullptr) {
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        if (error) *error = j.is_discarded() ? "not JSON" : "not a JSON object";
        return false;
    }
    T result = out;
    ReadContext ctx;
    ReadStructFields(T::StaticType(), &result, j, ctx);
    if (error && !ctx.errors.empty()) *error = ctx.errors.front();
    out = std::move(result);
    return true;
}

/// Writes a reflected struct as one JSON object, members in declaration order.
template <class T>
std::string RecordToJson(const T& value) {
    WriteContext ctx;
    // Text that is not valid UTF-8 (a name cut mid-character) is written with U+FFFD in place
    // of the bad bytes rather than throwing.
    return WriteStructFields(T::StaticType(), &value, ctx)
        .dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace qv

/// Defines the reflection of a component class declared with QV_COMPONENT.
#define QV_REFLECT(Class)                                                  \
    const ::qv::TypeInfo& Class::StaticType() {                            \
        static const ::qv::TypeInfo info = ::qv::BuildType<Class>(#Class); \
        return info;                                                       \
    }                                                                      \
    std::unique_ptr<::qv::Component> Class::Clone() const {                \
        return ::qv::CloneComponent<Class>(*this);                         \
    }                                                                      \
    void Class::Reflect([[maybe_unused]] ::qv::TypeBuilder<Class>& t)

/// Defines the reflection of a struct declared with QV_STRUCT.
#define QV_REFLECT_STRUCT(Class)                                           \
    const ::qv::TypeInfo& Class::StaticType() {                            \
        static const ::qv::TypeInfo info = ::qv::BuildType<Class>(#Class); \
        return info;                                                       \
    }                                                                      \
    void Class::Reflect([[maybe_unused]] ::qv::TypeBuilder<Class>& t)
