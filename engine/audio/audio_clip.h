#pragma once
// A sound loaded from a .wav resource ("Sounds/diamond" is assets/Resources/Sounds/diamond.wav).
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/asset.h"

namespace qv {

class AudioClip final : public Asset {
public:
    AudioClip();
    ~AudioClip() override;
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    /// The clip's name: the last part of its resource path ("diamond").
    std::string name;
    /// Seconds of sound, sample rate and channel count of the file.
    float length = 0;
    int frequency = 0;
    int channels = 0;

    /// A clip from the bytes of a WAV file; none when they are not a readable WAV.
    static std::shared_ptr<AudioClip> FromWav(std::string bytes, std::string name);
    /// The cached clip at `path`; none when missing.
    static std::shared_ptr<AudioClip> Load(std::string_view path);
    /// Makes Resources read clips from .wav files.
    static void RegisterLoader();

    struct Impl;
    Impl& impl() const { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace qv
