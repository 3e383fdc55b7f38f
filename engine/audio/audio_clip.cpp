/*
 * Turns WAV bytes into clips and clips into mixer chunks. FromWav decodes once to check the file
 * and measure it, then keeps the original bytes in Impl. ChunkFor later converts those bytes for
 * the open device and caches the result, tagged with the device epoch so that a reopened device
 * gets a fresh chunk.
 */
#include "engine/audio/audio_clip.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/assets/resources.h"
#include "engine/audio/audio_device.h"
#include "engine/core/log.h"

namespace qv {

struct AudioClip::Impl {
    std::string wav;  // the file, converted for the device when first played
    Mix_Chunk* chunk = nullptr;
    // Starts at -1, which no device epoch equals, since those count up from 0.
    int epoch = -1;
    ~Impl() {
        if (chunk) audio_detail::Mix().FreeChunk(chunk);
    }
};

AudioClip::AudioClip() : impl_(std::make_unique<Impl>()) {}
AudioClip::~AudioClip() = default;

std::shared_ptr<AudioClip> AudioClip::FromWav(std::string bytes, std::string clipName) {
    SDL_AudioSpec wav{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (!rw || !SDL_LoadWAV_RW(rw, 1, &wav, &buffer, &length)) {
        Log::Error("audio clip \"", clipName, "\": not a readable WAV (", SDL_GetError(), ")");
        return nullptr;
    }
    // The decoded samples serve only to validate and measure; `length` and `wav` stay usable after
    // the free.
    SDL_FreeWAV(buffer);
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(clipName);
    clip->frequency = wav.freq;
    clip->channels = wav.channels;
    int frameBytes = int(SDL_AUDIO_BITSIZE(wav.format) / 8) * wav.channels;
    // For example, 88200 bytes of 16-bit stereo at 44100 Hz make 4-byte frames, so 22050 frames
    // and 0.5 seconds.
    if (frameBytes > 0 && wav.freq > 0)
        clip->length = float(length / Uint32(frameBytes)) / float(wav.freq);
    clip->impl_->wav = std::move(bytes);
    return clip;
}

void AudioClip::RegisterLoader() {
    Resources::RegisterLoader<AudioClip>(
        {".wav"}, [](const LoadRequest& r) -> std::shared_ptr<AudioClip> {
            // Without a slash, npos + 1 wraps to 0 and the whole path becomes the name.
            std::string name = r.resourcePath.substr(r.resourcePath.find_last_of('/') + 1);
            auto clip = FromWav(r.bytes, name);
            if (clip) clip->resourcePath = r.resourcePath;
            return clip;
        });
}

std::shared_ptr<AudioClip> AudioClip::Load(std::string_view path) {
    return Resources::Load<AudioClip>(path);
}

Mix_Chunk* audio_detail::ChunkFor(const AudioClip& clip) {
    if (!IsOpen()) return nullptr;
    AudioClip::Impl& im = clip.impl();
    if (im.chunk && im.epoch == DeviceEpoch()) return im.chunk;
    if (im.chunk) audio_detail::Mix().FreeChunk(im.chunk);
    im.chunk =
        audio_detail::Mix().LoadWAV_RW(SDL_RWFromConstMem(im.wav.data(), int(im.wav.size())), 1);
    // Stored even when the conversion failed: a null chunk misses the cache test above, so the
    // next play tries again.
    im.epoch = DeviceEpoch();
    if (!im.chunk) Log::Error("audio clip \"", clip.name, "\": ", Mix_GetError());
    return im.chunk;
}

}  // namespace qv
