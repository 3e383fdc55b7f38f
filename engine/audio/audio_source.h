#pragma once
// A component that plays sounds from its object.
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

namespace qv {

class AudioSource final : public Component {
    QV_COMPONENT(AudioSource)
public:
    bool IsBehaviour() const override { return false; }

    /// The clip Play uses.
    std::shared_ptr<AudioClip> clip;
    /// 0..1, multiplied into every play of this source.
    float volume = 1;
    /// A muted source plays nothing (sound switched off in the settings).
    bool mute = false;

    /// Plays `clip`. One-shots overlap freely: each takes its own mixer channel.
    void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1);
    void PlayOneShot(const AudioClip* oneShot, float volumeScale = 1);
    void Play() { PlayOneShot(clip); }
    /// Silences the sounds this source started.
    void Stop();
    /// One of its sounds is still sounding (a paused one counts).
    bool isPlaying() const;

    void OnDisable() override { Stop(); }

private:
    struct Voice {
        int channel;
        const void* chunk;
    };
    void Prune() const;
    mutable std::vector<Voice> voices_;
};

}  // namespace qv
