/*
 * Holds the scene-wide fog, ambient light and sky, and evaluates the fog and sky formulas on the
 * CPU. RenderSettings is a static front to one Globals object, so a change is seen by every later
 * reader. Skies can also be parsed from JSON, but FromJson only returns one; it takes effect when
 * passed to SetSkybox.
 */
#include "engine/render/render_settings.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace qv {

float FogVisibility(const FogSettings& fog, float d) {
    if (!fog.enabled) return 1;
    switch (fog.mode) {
        case FogMode::Linear:
            // With start 20 and end 120, a distance of 70 gives 0.5. When end does not exceed
            // start, fog becomes a hard edge at `end`, which avoids dividing by zero.
            return fog.end > fog.start ? Clamp01((fog.end - d) / (fog.end - fog.start))
                                       : (d < fog.end ? 1.f : 0.f);
        case FogMode::Exponential:
            return Clamp01(std::exp(-fog.density * d));
        case FogMode::ExponentialSquared: {
            float x = fog.density * d;
            return Clamp01(std::exp(-x * x));
        }
    }
    return 1;
}

Color SkyMaterial::Sample(const Vec3& direction) const {
    // Rounding could push y just past 1, and pow of a negative base with a fractional exponent is
    // NaN.
    float y = Clamp(glm::normalize(direction).y, -1.f, 1.f);
    float sharp = std::max(horizonSharpness, 0.01f);
    // At sharpness 2, y = 0.5 is already 0.75 of the way to the top colour.
    if (y >= 0) return Lerp(horizon, top, 1 - std::pow(1 - y, sharp));
    return Lerp(horizon, bottom, 1 - std::pow(1 + y, sharp));
}

namespace {
bool HexColor(const nlohmann::json& j, Color& out) {
    if (!j.is_string()) return false;
    std::string s = j.get<std::string>();
    if (s.size() != 7 || s[0] != '#') return false;
    char* end = nullptr;
    unsigned long v = std::strtoul(s.c_str() + 1, &end, 16);
    // Rejects strings with trailing non-hex characters. `out` is untouched on failure, so the
    // caller keeps its default colour.
    if (!end || *end) return false;
    out = Color::Hex(unsigned(v));
    return true;
}
}  // namespace

std::shared_ptr<SkyMaterial> SkyMaterial::FromJson(const std::string& text,
                                                   const std::string& file) {
    // Parsing without exceptions marks bad text as discarded, which the next check catches.
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Log::Error(file, ": a sky must be a JSON object");
        return nullptr;
    }
    auto sky = std::make_shared<SkyMaterial>();
    for (auto& [key, value] : j.items()) {
        bool ok = true;
        if (key == "kind") {
            std::string k = value.is_string() ? value.get<std::string>() : "";
            if (k == "gradient")
                sky->kind = SkyKind::Gradient;
            else if (k == "sun")
                sky->kind = SkyKind::SunAndSky;
            else
                ok = false;
        } else if (key == "top")
            ok = HexColor(value, sky->top);
        else if (key == "horizon")
            ok = HexColor(value, sky->horizon);
        else if (key == "bottom")
            ok = HexColor(value, sky->bottom);
        else if (key == "sunColor")
            ok = HexColor(value, sky->sunColor);
        else if (key == "horizonSharpness" && value.is_number())
            sky->horizonSharpness = value.get<float>();
        else if (key == "sunSize" && value.is_number())
            sky->sunSize = value.get<float>();
        else if (key == "sunGlow" && value.is_number())
            sky->sunGlow = value.get<float>();
        else
            ok = false;
        // A bad field costs only a warning; the sky is still returned with the default for that
        // field.
        if (!ok) Log::Warning(file, ": bad or unknown sky field \"", key, "\"");
    }
    return sky;
}

namespace {
struct Globals {
    FogSettings fog;
    Color ambient{0.55f, 0.58f, 0.66f, 1};
    std::shared_ptr<SkyMaterial> sky = std::make_shared<SkyMaterial>();
};
Globals& G() {
    static Globals g;
    return g;
}
}  // namespace

FogSettings& RenderSettings::fog() {
    return G().fog;
}
Color RenderSettings::ambientLight() {
    return G().ambient;
}
void RenderSettings::SetAmbientLight(Color c) {
    G().ambient = c;
}
std::shared_ptr<SkyMaterial> RenderSettings::skybox() {
    return G().sky;
}
void RenderSettings::SetSkybox(std::shared_ptr<SkyMaterial> sky) {
    G().sky = std::move(sky);
}
void RenderSettings::Reset() {
    // Assigns into the same object, so references from fog() stay valid and read the defaults. The
    // old sky lives on while others hold it.
    G() = Globals{};
}

}  // namespace qv
