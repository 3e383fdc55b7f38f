/*
 * Hands the component's sky material to the global render settings on enabling or replacement; a
 * null material leaves the skybox shown before in place.
 */
#include "game/level/sky_renderer.h"

#include "engine/core/reflection_json.h"
#include "engine/render/render_settings.h"

namespace game {

QV_REFLECT(SkyRenderer) {
    t.Field("material", &SkyRenderer::material);
}

void SkyRenderer::SetMaterial(std::shared_ptr<qv::SkyMaterial> sky) {
    material = std::move(sky);
    if (isActiveAndEnabled() && material) qv::RenderSettings::SetSkybox(material);
}

void SkyRenderer::OnEnable() {
    if (material) qv::RenderSettings::SetSkybox(material);
}

}  // namespace game
