/*
 * Plays clips through AudioSystem and remembers which mixer channels it started, so that Stop and
 * isPlaying concern this source's sounds. The voice list is not updated when a sound ends; Prune
 * tidies it before each use.
 */
#include "engine/audio/audio_source.h"

#include <SDL_mixer.h>

#include "engine/audio/audio_device.h"
#include "engine/audio/audio_system.h"
#include "engine/core/reflection_json.h"

namespace qv {

QV_REFLECT(AudioSource) {
    t.Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume)
        .Field("mute", &AudioSource::mute);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
    PlayOneShot(oneShot.get(), volumeScale);
}

void AudioSource::PlayOneShot(const AudioClip* oneShot, float volumeScale) {
    if (!oneShot || mute) return;
    int channel = AudioSystem::Play(*oneShot, volume * volumeScale);
    if (channel < 0) return;
    Prune();
    voices_.push_back({channel, audio_detail::ChunkFor(*oneShot)});
}

// Drops voices whose channel finished or was taken over by another sound.
void AudioSource::Prune() const {
    if (!audio_detail::IsOpen()) {
        voices_.clear();
        return;
    }
    // The channel number alone is not enough, because channels are reused: a different chunk there
    // means another sound took over.
    std::erase_if(voices_, [](const Voice& v) {
        return !audio_detail::Mix().Playing(v.channel) ||
               audio_detail::Mix().GetChunk(v.channel) != v.chunk;
    });
}

// Pruning first spares channels that now play another chunk, and empties the list when the device
// is closed, so no mixer call follows.
void AudioSource::Stop() {
    Prune();
    for (auto& v : voices_)
        audio_detail::Mix().HaltChannel(v.channel);
    voices_.clear();
}

bool AudioSource::isPlaying() const {
    Prune();
    return !voices_.empty();
}

}  // namespace qv
