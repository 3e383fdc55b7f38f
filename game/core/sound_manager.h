#pragma once
// Plays the game's short sound clips by name ("diamond" is the resource Sounds/diamond), all on
// one audio source so any number of one-shots overlap.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "game/core/singleton.h"

namespace game {

class SoundManager : public Singleton<SoundManager> {
    QV_COMPONENT(SoundManager)
public:
    using ClipMap = std::map<std::string, std::shared_ptr<qv::AudioClip>>;

    /// The one source every clip plays on; taken from (or added to) this object when created.
    qv::Handle<qv::AudioSource> sfxAS;
    /// Folder of the clips under Resources.
    std::string resourceFolder = "Sounds";
    /// Kept for scenes that set it; nothing reads it.
    std::vector<std::string> list;

    void Awake() override;

    /// Plays clip `key` once at `volume` 0..1, only in play mode with the sound switch on. A clip
    /// is loaded on first use and cached; a missing one logs "<folder>/<key> not exist" and is
    /// tried again on the next call.
    void PlaySFX(const std::string& key, float volume);

    /// The clip cache, created if absent.
    ClipMap& Dict();
    /// Creates the empty cache if absent.
    void Serialize();

private:
    std::optional<ClipMap> dict;
};

}  // namespace game
