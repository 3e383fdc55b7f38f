#pragma once
// Spawns the game's particle effects by name ("GemEffect" is the prefab Effects/GemEffect).
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/assets/prefab.h"
#include "game/core/singleton.h"

namespace qv {
class ParticleSystem;
class Transform;
}  // namespace qv

namespace game {

class EffectManager : public Singleton<EffectManager> {
    QV_COMPONENT(EffectManager)
public:
    using TemplateMap = std::map<std::string, std::shared_ptr<qv::Prefab>>;

    /// Folder of the effect templates under Resources.
    std::string resourceFolder = "Effects";

    /// Copies the template `effectName` under `parent` (keeping its local placement) and plays the
    /// particle system on its root, at once or after `delayTime` seconds of game time (inactive
    /// until then). With `destroyEnd` the copy removes itself after the system's duration plus the
    /// delay and none is returned; otherwise the caller owns the returned object. None when the
    /// template is missing ("missing effect asset: <name>") or its root has no particle system.
    qv::GameObject* PlayEffect(const std::string& effectName, qv::Transform* parent,
                               bool destroyEnd, float delayTime);

    /// The template cache, created if absent.
    TemplateMap& Dict();

private:
    qv::Coroutine PlayAfter(qv::Handle<qv::ParticleSystem> system, float delayTime);
    std::optional<TemplateMap> dict;
};

}  // namespace game
