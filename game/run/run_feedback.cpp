/*
 * Turns a bare name into a resource path, loads the asset and plays or instantiates it. A failed
 * load ends in a logged warning, so gameplay continues without the sound or effect.
 */
#include "game/run/run_feedback.h"

#include <set>

#include "engine/assets/prefab.h"
#include "engine/assets/resources.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "game/core/user_settings.h"

namespace game {

void PlaySfx(const std::string& name, float volume) {
    // Checked before Instance(), so the settings are not asked for during teardown. If Instance()
    // gives none, the sound still plays.
    if (UserSettings::ShuttingDown()) return;
    UserSettings* settings = UserSettings::Instance();
    if (settings && !settings->SoundOn()) return;
    auto clip = qv::AudioClip::Load("Sounds/" + name);
    if (!clip) {
        qv::Log::Warning("missing sound: ", name);
        return;
    }
    qv::AudioSystem::Play(*clip, volume);
}

qv::GameObject* PlayEffect(const std::string& name, qv::Transform* parent, bool destroyEnd,
                           float lifetime) {
    auto prefab = qv::Resources::Load<qv::Prefab>("Effects/" + name);
    if (!prefab || !prefab->root) {
        static std::set<std::string> reported;
        // insert().second is true only for a name's first failure, so an effect requested every
        // frame logs one line.
        if (reported.insert(name).second) qv::Log::Warning("missing effect asset: ", name);
        return nullptr;
    }
    qv::GameObject* effect = qv::Instantiate(prefab->root.get(), parent);
    if (destroyEnd) qv::Destroy(effect, lifetime);
    return effect;
}

}  // namespace game
