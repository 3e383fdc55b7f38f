/*
 * Moves reflected objects to and from JSON by walking the field list of a TypeInfo. Each field's
 * read or write function picks one of the value functions here, and a nested struct comes back
 * into ReadStructFields or WriteStructFields. Reading reports a bad value in the context's error
 * list, with the JSON pointer where it was found, and carries on with the next field. Object
 * references are only queued as fix-ups, since their targets may not exist yet. CloneByFields runs
 * both directions in turn, one field at a time.
 */
#include "engine/core/reflection_json.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace qv {

void ReadContext::Error(const std::string& message) {
    std::string where = file.empty() ? std::string() : file + ": ";
    // Gives "level.json: /items/2: expected a number"; the document root, whose pointer is empty,
    // shows as "/".
    errors.push_back(where + (pointer.empty() ? "/" : pointer) + ": " + message);
}

ReadContext::Scope ReadContext::Enter(const std::string& key) {
    // The length before the key is added is what the guard cuts back to, so nested guards must end
    // in reverse order. Key "a/b" under "/x" makes "/x/a~1b", then "/x" again.
    size_t size = pointer.size();
    pointer += '/';
    // JSON pointer escaping: ~ as ~0, / as ~1.
    for (char c : key) {
        if (c == '~')
            pointer += "~0";
        else if (c == '/')
            pointer += "~1";
        else
            pointer += c;
    }
    return Scope{*this, size};
}

std::string ObjectPath(const GameObject* root, const GameObject* object, bool* inside) {
    // Collected from the object upwards, then joined in reverse. For hand under arm under `root`,
    // the chain is {hand, arm} and the path "arm/hand".
    std::vector<const GameObject*> chain;
    for (const GameObject* g = object; g; g = g->parent()) {
        if (g == root) break;
        chain.push_back(g);
    }
    const GameObject* top = chain.empty() ? object : chain.back();
    // If the climb never met `root`, it ended at a scene root, whose parent is null, and the test
    // fails. The chain is empty only for a null object or for `root` itself, and both are settled
    // before `top` is used.
    bool ok = object && (root ? (object == root || top->parent() == root) : true);
    if (inside) *inside = ok;
    if (!ok) return {};
    std::string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!path.empty()) path += '/';
        path += (*it)->name;
    }
    return path;
}

void ReadStructFields(const TypeInfo& type, void* object, const Json& j, ReadContext& ctx) {
    if (!j.is_object()) {
        ctx.Error("expected an object for " + type.name);
        return;
    }
    for (auto& field : type.fields) {
        auto it = j.find(field.name);
        // An absent member leaves the field with the value it had, which is how defaults survive.
        if (it == j.end()) continue;
        auto scope = ctx.Enter(field.name);
        field.read(object, *it, ctx);
    }
}

void WriteStructFields(const TypeInfo& type, const void* object, WriteContext& ctx, Json& out) {
    // Indexing by a new name inserts a null, the state a field's write expects, and the ordered
    // JSON type keeps members in field order.
    out = Json::object();
    for (auto& field : type.fields)
        field.write(object, ctx, out[field.name]);
}

Json WriteStructFields(const TypeInfo& type, const void* object, WriteContext& ctx) {
    Json j;
    WriteStructFields(type, object, ctx, j);
    return j;
}

bool ReadBool(bool& out, const Json& j, ReadContext& ctx) {
    if (j.is_boolean())
        out = j.get<bool>();
    else if (j.is_number_integer())
        out = j.get<int64_t>() != 0;
    else {
        ctx.Error("expected a boolean");
        // Floats end here too: 2 reads as true, but 1.0 is an error and leaves `out` alone.
        return false;
    }
    return true;
}

bool ReadEnumNumber(int64_t& out, const Json& j, ReadContext& ctx) {
    if (!j.is_number_integer()) {
        ctx.Error("expected an enum number");
        return false;
    }
    out = j.get<int64_t>();
    return true;
}

bool ReadInteger(int64_t& out, int64_t lo, uint64_t hi, const Json& j, ReadContext& ctx) {
    if (j.is_number_integer()) {
        auto v = j.get<int64_t>();
        // The sign is tested before the unsigned comparison, or -5 would turn into a huge number
        // and fail against any `hi` such as 127.
        if (v < lo || (v > 0 && uint64_t(v) > hi)) {
            ctx.Error("integer out of range");
            return false;
        }
        out = v;
        return true;
    }
    // A whole float such as 3.0 is accepted, while 3.5 falls through to the error. Below 9e15,
    // under 2^53, a double holds every integer exactly, so the conversion loses nothing.
    if (j.is_number_float() && std::isfinite(j.get<double>()) &&
        j.get<double>() == std::floor(j.get<double>()) && std::abs(j.get<double>()) < 9e15) {
        // Range-check before converting: an out-of-range double to int is undefined.
        double d = j.get<double>();
        if (d < double(lo) || d > double(hi)) {
            ctx.Error("integer out of range");
            return false;
        }
        out = static_cast<int64_t>(d);
        return true;
    }
    ctx.Error("expected an integer");
    return false;
}

namespace {
template <class T>
bool ReadFloating(T& out, const Json& j, ReadContext& ctx) {
    // A number beyond the type's range would read as infinity, which writes back as null.
    if (!j.is_number()) {
        ctx.Error("expected a number");
        return false;
    }
    if (!std::isfinite(j.get<T>())) {
        ctx.Error("number out of range");
        return false;
    }
    out = j.get<T>();
    return true;
}
}  // namespace

bool ReadNumber(float& out, const Json& j, ReadContext& ctx) {
    return ReadFloating(out, j, ctx);
}
bool ReadNumber(double& out, const Json& j, ReadContext& ctx) {
    return ReadFloating(out, j, ctx);
}

bool ReadString(std::string& out, const Json& j, ReadContext& ctx) {
    if (!j.is_string()) {
        ctx.Error("expected a string");
        return false;
    }
    out = j.get<std::string>();
    return true;
}

bool ReadArraySize(size_t& size, const Json& j, ReadContext& ctx) {
    if (!j.is_array()) {
        ctx.Error("expected an array");
        return false;
    }
    size = j.size();
    return true;
}

const Json& ArrayElement(const Json& j, size_t i) {
    // The index is not checked here: `i` must be below the size ReadArraySize gave.
    return j[i];
}

void ReadHandlePath(HandleBase& out, const Json& j, ReadContext& ctx,
                    Object* (*pick)(GameObject*, std::string_view)) {
    if (j.is_null()) {
        out = HandleBase{};
        return;
    }
    if (!j.is_string()) {
        ctx.Error("expected an object reference path");
        return;
    }
    std::string text = j.get<std::string>();
    std::string path = text, typeName;
    // Splits at the first '#': "arm/hand#Light" gives path "arm/hand" and type "Light".
    if (auto hash = text.find('#'); hash != std::string::npos) {
        path = text.substr(0, hash);
        typeName = text.substr(hash + 1);
    }
    // Keeps the address of the handle, so its storage must stay put until the fix-ups are
    // resolved. That is why the list reader sizes its vector before reading elements and then
    // moves it, buffer and all, into the field. The pointer is saved because the guards will have
    // cut it back by then.
    ctx.fixups.push_back({&out, path, typeName, pick, ctx.pointer});
}

AssetRead ReadAssetPath(std::shared_ptr<Asset>& out, std::string& path, const std::type_info& type,
                        const Json& j, ReadContext& ctx) {
    if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) return AssetRead::Clear;
    if (!j.is_string()) {
        ctx.Error("expected a resource path");
        return AssetRead::Keep;
    }
    if (!ctx.loadAsset) return AssetRead::Keep;
    // Set before loading so that the caller can name the path when nothing of the right type comes
    // back; Loaded means that a load was tried, even if `out` is null.
    path = j.get<std::string>();
    out = ctx.loadAsset(type, path);
    return AssetRead::Loaded;
}

void WriteBool(bool v, Json& out) {
    out = v;
}
void WriteInteger(int64_t v, Json& out) {
    out = v;
}
void WriteUnsigned(uint64_t v, Json& out) {
    out = v;
}
void WriteNumber(double v, Json& out) {
    if (std::isfinite(v))
        out = v;
    else
        out = nullptr;
}
void WriteString(const std::string& v, Json& out) {
    out = v;
}
void WriteNumbers(std::initializer_list<float> values, Json& out) {
    out = Json::array();
    for (float v : values)
        out.push_back(v);
}
void WriteNull(Json& out) {
    out = nullptr;
}
void WriteEmptyArray(Json& out) {
    out = Json::array();
}
Json& AppendElement(Json& array) {
    array.push_back(nullptr);
    // The reference holds only until the next append, which may move the elements.
    return array.back();
}

void WriteHandlePath(Object* target, WriteContext& ctx, Json& out) {
    out = nullptr;
    if (!target) return;
    const GameObject* go = dynamic_cast<GameObject*>(target);
    const Component* c = dynamic_cast<Component*>(target);
    // A component is located by the object it sits on. A target outside the root, or a component
    // on no object, stays null.
    if (c) go = c->gameObject();
    bool inside = false;
    std::string path = ObjectPath(ctx.root, go, &inside);
    if (!inside) return;
    // A transform needs no suffix, as a Transform handle is resolved from the object alone. Any
    // other component adds its class: "arm/hand#Light", or "#Light" on the root itself.
    if (c && !dynamic_cast<const Transform*>(c)) path += "#" + c->Type().name;
    out = path;
}

bool ReadRecordText(const TypeInfo& type, void* object, const std::string& text,
                    std::string* error) {
    // With exceptions off, malformed text comes back as a discarded value instead of throwing.
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        if (error) *error = j.is_discarded() ? "not JSON" : "not a JSON object";
        return false;
    }
    // This context has no asset loader and its fix-ups go away with it, so reference paths are not
    // resolved here and a non-empty asset path leaves its field as it was.
    ReadContext ctx;
    ReadStructFields(type, object, j, ctx);
    // A bad member does not fail the record: the others are still read, the result is true, and
    // only the first message is passed on.
    if (error && !ctx.errors.empty()) *error = ctx.errors.front();
    return true;
}

std::string WriteRecordText(const TypeInfo& type, const void* object) {
    WriteContext ctx;
    // Text that is not valid UTF-8 (a name cut mid-character) is written with U+FFFD in place
    // of the bad bytes rather than throwing.
    return WriteStructFields(type, object, ctx)
        .dump(-1, ' ', false, Json::error_handler_t::replace);
}

bool ReadVecN(float* out, int n, const Json& j, ReadContext& ctx) {
    if (!j.is_array() || int(j.size()) != n) {
        ctx.Error("expected an array of " + std::to_string(n) + " numbers");
        return false;
    }
    // Staged here so that a bad element leaves `out` untouched; this limits `n` to 4.
    float tmp[4];
    for (int i = 0; i < n; ++i) {
        if (!j[i].is_number()) {
            ctx.Error("expected an array of " + std::to_string(n) + " numbers");
            return false;
        }
        tmp[i] = j[i].get<float>();
    }
    for (int i = 0; i < n; ++i)
        out[i] = tmp[i];
    return true;
}

bool ReadColor(Color& out, const Json& j, ReadContext& ctx) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (s.size() == 7 || s.size() == 9) {
            if (s[0] == '#') {
                char* end = nullptr;
                unsigned long v = std::strtoul(s.c_str() + 1, &end, 16);
                // Parsing has to reach the end of the text, so "#12345g" stops at the g and is
                // reported below.
                if (end && *end == '\0') {
                    // With eight digits the alpha is the low byte: "#ff800080" splits into
                    // 0xff8000 and 0x80, an alpha of 128 / 255, about 0.5.
                    if (s.size() == 7)
                        out = Color::Hex(unsigned(v));
                    else
                        out = Color::Hex(unsigned(v >> 8), (v & 0xff) / 255.f);
                    return true;
                }
            }
        }
        ctx.Error("expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
        return false;
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        // Three channels leave alpha at 1. Array values are taken as they are, not scaled from 0
        // to 255.
        float c[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number()) {
                ctx.Error("expected colour channels as numbers");
                return false;
            }
            c[i] = j[i].get<float>();
        }
        out = {c[0], c[1], c[2], c[3]};
        return true;
    }
    ctx.Error("expected a colour");
    return false;
}

std::unique_ptr<Component> CloneByFields(const Component& source) {
    const TypeInfo& type = source.Type();
    // Only types with a default-constructing `create` can be cloned this way; callers get null for
    // the rest.
    if (!type.create) return nullptr;
    auto copy = type.create();
    WriteContext w;
    w.root = source.gameObject();
    // The fix-ups queued in this context are dropped, since the handles are set directly below.
    ReadContext r;
    for (auto& f : type.fields) {
        Json value;
        f.write(&source, w, value);
        f.read(copy.get(), value, r);
        if (!f.visitHandles) continue;
        // Paths were only read to give containers their sizes: copy the handles themselves.
        std::vector<HandleBase> handles;
        // Both visits walk the same field in the same order, so the i-th handle of the source
        // lands in the i-th of the copy. This also keeps references to objects outside the
        // source's own, which were written as null.
        f.visitHandles(const_cast<Component*>(&source),
                       [&](HandleBase& h) { handles.push_back(h); });
        size_t i = 0;
        f.visitHandles(copy.get(), [&](HandleBase& h) {
            if (i < handles.size()) h = handles[i++];
        });
    }
    copy->SetEnabled(source.enabled());
    return copy;
}

}  // namespace qv
