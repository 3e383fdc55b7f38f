/*
 * Creates materials in code or from JSON and gives each one its own id for sorting draws. FromJson
 * starts from the default look and overwrites only the fields it can read; a bad field costs a
 * warning, while text that is not a JSON object yields null. Copying carries over the look but
 * never the id.
 */
#include "engine/render/material.h"

#include <atomic>
#include <nlohmann/json.hpp>

#include "engine/assets/resources.h"
#include "engine/core/log.h"

namespace qv {

namespace {
// Atomic, so materials may be created on several threads without sharing an id.
uint32_t NextMaterialId() {
    static std::atomic<uint32_t> next{1};
    return next++;
}

// "#rrggbb", "#rrggbbaa" or [r, g, b(, a)] in 0..1.
bool ParseColor(const nlohmann::json& j, Color& out) {
    // The output is written only on success, so a caller that passes a field keeps its default
    // when parsing fails.
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (s.size() != 7 && s.size() != 9) return false;
        if (s[0] != '#') return false;
        unsigned v = 0;
        for (size_t i = 1; i < s.size(); ++i) {
            char c = s[i];
            int d = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
            if (d < 0) return false;
            v = v * 16 + unsigned(d);
        }
        // With eight digits the last two are alpha: "#ff880080" splits into colour 0xff8800 and
        // alpha 0x80 / 255, about 0.5.
        out = s.size() == 7 ? Color::Hex(v) : Color::Hex(v >> 8, float(v & 0xff) / 255.f);
        return true;
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        // Alpha starts at 1, so a three-number array is opaque. The numbers are not clamped.
        float c[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number()) return false;
            c[i] = j[i].get<float>();
        }
        out = {c[0], c[1], c[2], c[3]};
        return true;
    }
    return false;
}
}  // namespace

Material::Material() : id_(NextMaterialId()) {}
// The new id is set before the assignment, which then preserves it.
Material::Material(const Material& o) : Asset(o), id_(NextMaterialId()) {
    *this = o;
}
Material& Material::operator=(const Material& o) {
    // Copies the look; the copy keeps its own id so draws of the two are not merged.
    uint32_t keep = id_;
    // The fields are copied by hand, so a field added to Material must be added here as well, or
    // copies silently lose it.
    color = o.color;
    texture = o.texture;
    lit = o.lit;
    flat = o.flat;
    transparent = o.transparent;
    additive = o.additive;
    doubleSided = o.doubleSided;
    emission = o.emission;
    fog = o.fog;
    renderQueue = o.renderQueue;
    resourcePath = o.resourcePath;
    id_ = keep;
    return *this;
}

std::shared_ptr<Material> Material::Make(Color color, bool lit, bool flat) {
    auto m = std::make_shared<Material>();
    m->color = color;
    m->lit = lit;
    m->flat = flat;
    // Only this factory derives blending from alpha; a material read from JSON needs "transparent"
    // set explicitly.
    m->transparent = color.a < 1;
    return m;
}

std::shared_ptr<Material> Material::FromJson(const std::string& text, const std::string& file) {
    // The false turns off exceptions: malformed text comes back as a discarded value, tested
    // below.
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Log::Error(file, ": a material must be a JSON object");
        return nullptr;
    }
    auto m = std::make_shared<Material>();
    for (auto& item : j.items()) {
        // Named, not a structured binding: the lambda below takes them by reference.
        const std::string& key = item.key();
        const nlohmann::json& value = item.value();
        // A value of the wrong type leaves the field at its default.
        auto flag = [&](bool& field) {
            if (value.is_boolean())
                field = value.get<bool>();
            else
                Log::Warning(file, ": \"", key, "\" should be true or false");
        };
        if (key == "color" || key == "emission") {
            if (!ParseColor(value, key == "color" ? m->color : m->emission))
                Log::Warning(file, ": \"", key, "\" is not a colour (\"#rrggbb\" or [r, g, b])");
        } else if (key == "texture") {
            // An empty path or a value that is not a string leaves the material untextured without
            // a message.
            if (value.is_string() && !value.get<std::string>().empty()) {
                m->texture = Resources::Load<Texture>(value.get<std::string>());
                if (!m->texture)
                    Log::Warning(file, ": texture \"", value.get<std::string>(), "\" not found");
            }
        } else if (key == "lit")
            flag(m->lit);
        else if (key == "flat")
            flag(m->flat);
        else if (key == "transparent")
            flag(m->transparent);
        else if (key == "additive")
            flag(m->additive);
        else if (key == "doubleSided")
            flag(m->doubleSided);
        else if (key == "fog")
            flag(m->fog);
        else if (key == "renderQueue" && value.is_number_integer())
            m->renderQueue = value.get<int>();
        else
            Log::Warning(file, ": unknown material field \"", key, "\"");
    }
    return m;
}

}  // namespace qv
