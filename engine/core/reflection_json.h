#pragma once
// How reflected fields read and write JSON (QV_REFLECT bodies, loaders). It declares the JSON
// value only: code that builds or inspects JSON values includes <nlohmann/json.hpp> itself.
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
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
void WriteStructFields(const TypeInfo& type, const void* object, WriteContext& ctx, Json& out);
/// The same as a value (for code that includes the JSON library).
Json WriteStructFields(const TypeInfo& type, const void* object, WriteContext& ctx);

template <class T>
void ReadValue(T& out, const Json& j, ReadContext& ctx);
/// Writes `v` into `out`, which is null on entry.
template <class T>
void WriteValue(const T& v, WriteContext& ctx, Json& out);
template <class T>
void VisitValueHandles(T& v, const std::function<void(HandleBase&)>& visit);

// The value kinds themselves are read and written in reflection_json.cpp: the templates below
// only pick one, so a file reflecting its fields does not compile the JSON library.
bool ReadVecN(float* out, int n, const Json& j, ReadContext& ctx);
bool ReadColor(Color& out, const Json& j, ReadContext& ctx);
bool ReadBool(bool& out, const Json& j, ReadContext& ctx);
/// An enum's number; false (with an error) when the value is not an integer.
bool ReadEnumNumber(int64_t& out, const Json& j, ReadContext& ctx);
/// An integer in [lo, hi] (a whole float within range counts); false (with an error) otherwise.
bool ReadInteger(int64_t& out, int64_t lo, uint64_t hi, const Json& j, ReadContext& ctx);
bool ReadNumber(float& out, const Json& j, ReadContext& ctx);
bool ReadNumber(double& out, const Json& j, ReadContext& ctx);
bool ReadString(std::string& out, const Json& j, ReadContext& ctx);
/// The size of an array; false (with an error) when the value is not an array.
bool ReadArraySize(size_t& size, const Json& j, ReadContext& ctx);
const Json& ArrayElement(const Json& j, size_t i);
/// A reference path ("a/b#Type"): null resets the handle, a path becomes a fix-up that `pick`
/// resolves once the tree exists.
void ReadHandlePath(HandleBase& out, const Json& j, ReadContext& ctx,
                    Object* (*pick)(GameObject*, std::string_view));
enum class AssetRead { Keep, Clear, Loaded };
/// A resource path loaded as an asset of `type` (Loaded, with `path` set); Clear for null or
/// "", Keep on an error or where assets cannot be loaded.
AssetRead ReadAssetPath(std::shared_ptr<Asset>& out, std::string& path, const std::type_info& type,
                        const Json& j, ReadContext& ctx);

void WriteBool(bool v, Json& out);
void WriteInteger(int64_t v, Json& out);
void WriteUnsigned(uint64_t v, Json& out);
/// Null for infinities and NaN.
void WriteNumber(double v, Json& out);
void WriteString(const std::string& v, Json& out);
void WriteNumbers(std::initializer_list<float> values, Json& out);
void WriteNull(Json& out);
/// Makes `out` an empty array / appends a null element and returns it.
void WriteEmptyArray(Json& out);
Json& AppendElement(Json& array);
void WriteHandlePath(Object* target, WriteContext& ctx, Json& out);

template <class T>
void ReadValue(T& out, const Json& j, ReadContext& ctx) {
    if constexpr (std::is_same_v<T, bool>) {
        ReadBool(out, j, ctx);
    } else if constexpr (std::is_enum_v<T>) {
        int64_t v = 0;
        if (ReadEnumNumber(v, j, ctx)) out = static_cast<T>(v);
    } else if constexpr (std::is_integral_v<T>) {
        int64_t v = 0;
        if (ReadInteger(v, int64_t(std::numeric_limits<T>::min()),
                        uint64_t(std::numeric_limits<T>::max()), j, ctx))
            out = static_cast<T>(v);
    } else if constexpr (std::is_floating_point_v<T>) {
        ReadNumber(out, j, ctx);
    } else if constexpr (std::is_same_v<T, std::string>) {
        ReadString(out, j, ctx);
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
        size_t size = 0;
        if (!ReadArraySize(size, j, ctx)) return;
        T result;
        result.resize(size);
        size_t errors = ctx.errors.size(), fixups = ctx.fixups.size();
        for (size_t i = 0; i < size; ++i) {
            auto scope = ctx.Enter(std::to_string(i));
            ReadValue(result[i], ArrayElement(j, i), ctx);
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
        ReadHandlePath(out, j, ctx, [](GameObject* go, std::string_view type) -> Object* {
            if constexpr (std::is_same_v<Target, GameObject>) {
                return go;
            } else if constexpr (std::is_same_v<Target, Transform>) {
                return go->transform();
            } else {
                if (!type.empty()) return dynamic_cast<Target*>(go->GetComponent(type));
                return go->GetComponent<Target>();
            }
        });
    } else if constexpr (IsSharedPtr<T>::value) {
        using A = typename T::element_type;
        static_assert(std::is_base_of_v<Asset, A>, "shared_ptr fields hold assets");
        std::shared_ptr<Asset> asset;
        std::string path;
        switch (ReadAssetPath(asset, path, typeid(A), j, ctx)) {
            case AssetRead::Clear:
                out.reset();
                break;
            case AssetRead::Loaded:
                out = std::dynamic_pointer_cast<A>(asset);
                if (!out) ctx.Error("missing resource \"" + path + "\"");
                break;
            case AssetRead::Keep:
                break;
        }
    } else if constexpr (HasStaticType<T>::value) {
        ReadStructFields(T::StaticType(), &out, j, ctx);
    } else {
        static_assert(sizeof(T) == 0, "this field type cannot be reflected");
    }
}

template <class T>
void WriteValue(const T& v, WriteContext& ctx, Json& out) {
    if constexpr (std::is_same_v<T, bool>) {
        WriteBool(v, out);
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        WriteInteger(v, out);
    } else if constexpr (std::is_integral_v<T>) {
        WriteUnsigned(v, out);
    } else if constexpr (std::is_floating_point_v<T>) {
        WriteNumber(v, out);
    } else if constexpr (std::is_same_v<T, std::string>) {
        WriteString(v, out);
    } else if constexpr (std::is_enum_v<T>) {
        WriteInteger(static_cast<int64_t>(v), out);
    } else if constexpr (std::is_same_v<T, Vec2>) {
        WriteNumbers({v.x, v.y}, out);
    } else if constexpr (std::is_same_v<T, Vec3>) {
        WriteNumbers({v.x, v.y, v.z}, out);
    } else if constexpr (std::is_same_v<T, Vec4>) {
        WriteNumbers({v.x, v.y, v.z, v.w}, out);
    } else if constexpr (std::is_same_v<T, Quat>) {
        Vec3 e = ToEuler(v);
        WriteNumbers({e.x, e.y, e.z}, out);
    } else if constexpr (std::is_same_v<T, Color>) {
        WriteNumbers({v.r, v.g, v.b, v.a}, out);
    } else if constexpr (IsVector<T>::value) {
        WriteEmptyArray(out);
        for (const auto& e : v)
            WriteValue(e, ctx, AppendElement(out));
    } else if constexpr (IsHandle<T>::value) {
        WriteHandlePath(v.GetObject(), ctx, out);
    } else if constexpr (IsSharedPtr<T>::value) {
        if (v)
            WriteString(v->resourcePath, out);
        else
            WriteNull(out);
    } else if constexpr (HasStaticType<T>::value) {
        WriteStructFields(T::StaticType(), &v, ctx, out);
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
        f.write = [member](const void* o, WriteContext& ctx, Json& out) {
            WriteValue(static_cast<const T*>(o)->*member, ctx, out);
        };
        if constexpr (MayHoldHandles<M>()) {
            f.visitHandles = [member](void* o, const std::function<void(HandleBase&)>& visit) {
                VisitValueHandles(static_cast<T*>(o)->*member, visit);
            };
        }
        info_.fields.push_back(std::move(f));
        return *this;
    }

    /// A field whose object must hear of a value read into it (by loading, copying or editing
    /// through these fields rather than its setter): `changed` is called after each read.
    template <class M, class B>
    TypeBuilder& Field(const char* name, M T::*member, void (B::*changed)()) {
        static_assert(std::is_base_of_v<B, T>);
        Field(name, member);
        FieldInfo& f = info_.fields.back();
        f.read = [read = std::move(f.read), changed](void* o, const Json& j, ReadContext& ctx) {
            read(o, j, ctx);
            (static_cast<T*>(o)->*changed)();
        };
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
            g.write = [w = f.write](const void* o, WriteContext& ctx, Json& out) {
                w(static_cast<const B*>(static_cast<const T*>(o)), ctx, out);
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
bool ReadRecordText(const TypeInfo& type, void* object, const std::string& text,
                    std::string* error);
/// Writes a reflected struct as one JSON object, members in declaration order.
std::string WriteRecordText(const TypeInfo& type, const void* object);

template <class T>
bool RecordFromJson(T& out, const std::string& text, std::string* error = nullptr) {
    T result = out;
    if (!ReadRecordText(T::StaticType(), &result, text, error)) return false;
    out = std::move(result);
    return true;
}

template <class T>
std::string RecordToJson(const T& value) {
    return WriteRecordText(T::StaticType(), &value);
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
