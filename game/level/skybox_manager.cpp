/*
 * Starts one endless coroutine that waits, steps an index and shows the material it lands on.
 */
#include "game/level/skybox_manager.h"

#include "engine/core/reflection_json.h"
#include "engine/render/render_settings.h"

namespace game {

QV_REFLECT(SkyboxManager) {
    t.Field("materials", &SkyboxManager::materials)
        .Field("delay", &SkyboxManager::delay)
        .Field("skyboxIndex", &SkyboxManager::skyboxIndex);
}

void SkyboxManager::Start() {
    StartCoroutine(Cycle());
}

qv::Coroutine SkyboxManager::Cycle() {
    while (true) {
        co_await qv::WaitForSeconds{delay};
        ++skyboxIndex;
        const int count = int(materials.size());
        // The second modulo keeps a negative index in range: with 3 materials, -1 gives (-1 + 3) %
        // 3 = 2.
        if (count > 0)
            qv::RenderSettings::SetSkybox(materials[size_t((skyboxIndex % count + count) % count)]);
    }
}

}  // namespace game
