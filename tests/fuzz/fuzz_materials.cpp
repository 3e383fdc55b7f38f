// Feeds arbitrary bytes to the readers of the look: surface materials and skies (the scene-wide
// render settings the game switches per level). They must never crash.
#include <cstdint>
#include <string>

#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/render/render_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (qv::Log::SetSink([](qv::LogLevel, std::string_view) {}), true);
    (void)quiet;
    std::string text(reinterpret_cast<const char*>(data), size);
    if (auto material = qv::Material::FromJson(text, "Fuzz.json")) (void)material;
    if (auto sky = qv::SkyMaterial::FromJson(text, "Fuzz.json")) {
        // A sky is sampled in every direction the camera may look.
        (void)sky->Sample({0, 1, 0});
        (void)sky->Sample({0, -1, 0});
        (void)sky->Sample({1, 0, 0});
        qv::RenderSettings::SetSkybox(sky);
        qv::RenderSettings::Reset();
    }
    return 0;
}
