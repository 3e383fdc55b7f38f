#include "engine/core/reflection_json.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace qv {

void ReadContext::Error(const std::string& message) {
    std::string where = file.empty() ? std::string() : file + ": ";
    errors.push_back(where + (pointer.empty() ? "/" : pointer) + ": " + message);
}

ReadContext::Scope ReadContext::Enter(const std::string& key) {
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
    std::vector<const GameObject*> chain;
    for (const GameObject* g = object; g; g = g->parent()) {
        if (g == root) break;
        chain.push_back(g);
    }
    const GameObject* top = chain.empty() ? object : chain.back();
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
        if (it == j.end()) continue;
        auto scope = ctx.Enter(field.name);
        field.read(object, *it, ctx);
    }
}

Json WriteStructFields(const TypeInfo& type, const void* object, WriteContext& ctx) {
    Json j = Json::object();
    for (auto& field : type.fields)
        j[field.name] = field.write(object, ctx);
    return j;
}

bool ReadVecN(float* out, int n, const Json& j, ReadContext& ctx) {
    if (!j.is_array() || int(j.size()) != n) {
        ctx.Error("expected an array of " + std::to_string(n) + " numbers");
        return false;
    }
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
                if (end && *end == '\0') {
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
    if (!type.create) return nullptr;
    auto copy = type.create();
    WriteContext w;
    w.root = source.gameObject();
    ReadContext r;
    for (auto& f : type.fields) {
        f.read(copy.get(), f.write(&source, w), r);
        if (!f.visitHandles) continue;
        // Paths were only read to give containers their sizes: copy the handles themselves.
        std::vector<HandleBase> handles;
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
