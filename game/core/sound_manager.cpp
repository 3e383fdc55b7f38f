/*
 * Plays one-shot clips by key through a single audio source, which Awake provides. PlaySFX first
 * checks play mode and the sound setting, then looks in the clip cache, and loads from the
 * resource folder only on a miss.
 */
#include "game/core/sound_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection_json.h"
#include "engine/core/time.h"
#include "game/core/user_settings.h"

namespace game {

QV_REFLECT(SoundManager) {
    t.Field("sfxAS", &SoundManager::sfxAS)
        .Field("resourceFolder", &SoundManager::resourceFolder)
        .Field("list", &SoundManager::list);
}

void SoundManager::Awake() {
    // A source already set, for example through the reflected field, is kept.
    if (sfxAS) return;
    sfxAS = GetComponent<qv::AudioSource>();
    if (!sfxAS) sfxAS = gameObject()->AddComponent<qv::AudioSource>();
}

SoundManager::ClipMap& SoundManager::Dict() {
    if (!dict) dict.emplace();
    return *dict;
}

void SoundManager::Serialize() {
    Dict();
}

void SoundManager::PlaySFX(const std::string& key, float volume) {
    if (!qv::Application::isPlaying()) return;
    // Instance gives none once the settings are shutting down, so a sound requested that late is
    // dropped.
    UserSettings* settings = UserSettings::Instance();
    if (!settings || !settings->SoundOn()) return;

    ClipMap& clips = Dict();
    auto it = clips.find(key);
    if (it == clips.end()) {
        const std::string path = resourceFolder + "/" + key;
        std::shared_ptr<qv::AudioClip> clip = qv::AudioClip::Load(path);
        // A miss is not cached: the clip may be added later in the run (and the log repeats).
        if (!clip) {
            qv::Log::Error(path, " not exist");
            return;
        }
        it = clips.emplace(key, std::move(clip)).first;
    }
    if (sfxAS) sfxAS->PlayOneShot(it->second, volume);
}

}  // namespace game
