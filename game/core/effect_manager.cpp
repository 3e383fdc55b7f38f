#include "game/core/effect_manager.h"

#include "engine/assets/resources.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection_json.h"
#include "engine/render/particle_system.h"

namespace game {

QV_REFLECT(EffectManager) {
    t.Field("resourceFolder", &EffectManager::resourceFolder);
}

namespace {
// Starts the root system and every system below it, so layered effects (a flash, smoke and
// sparks on child objects) start together even when a child does not play on awake.
void PlayTree(qv::ParticleSystem& root) {
    for (qv::ParticleSystem* ps : root.gameObject()->GetComponentsInChildren<qv::ParticleSystem>())
        ps->Play();
}
}  // namespace

EffectManager::TemplateMap& EffectManager::Dict() {
    if (!dict) dict.emplace();
    return *dict;
}

qv::GameObject* EffectManager::PlayEffect(const std::string& effectName, qv::Transform* parent,
                                          bool destroyEnd, float delayTime) {
    TemplateMap& templates = Dict();
    auto it = templates.find(effectName);
    if (it == templates.end()) {
        auto prefab = qv::Resources::Load<qv::Prefab>(resourceFolder + "/" + effectName);
        if (!prefab || !prefab->root) {
            qv::Log::Error("missing effect asset: ", effectName);
            return nullptr;
        }
        it = templates.emplace(effectName, std::move(prefab)).first;
    }

    qv::GameObject* effect = qv::Instantiate(it->second->root.get(), parent);
    if (!effect) return nullptr;
    auto* system = effect->GetComponent<qv::ParticleSystem>();
    if (!system) return nullptr;

    if (delayTime > 0) {
        effect->SetActive(false);
        StartCoroutine(PlayAfter(system, delayTime));
    } else {
        PlayTree(*system);
    }

    if (destroyEnd) {
        qv::Destroy(effect, system->duration + delayTime);
        return nullptr;
    }
    return effect;
}

qv::Coroutine EffectManager::PlayAfter(qv::Handle<qv::ParticleSystem> system, float delayTime) {
    co_await qv::WaitForSeconds{delayTime};
    // The caller may have destroyed the effect (or its parent) while it waited.
    if (qv::ParticleSystem* ps = system.Get()) {
        ps->gameObject()->SetActive(true);
        PlayTree(*ps);
    }
}

}  // namespace game
