#pragma once
// 16-bit PCM mono WAV files: writing the game's sounds and reading them back for checks.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace qv::synth {

struct WavData {
    int sample_rate = 0;
    int channels = 0;
    int bits_per_sample = 0;
    std::vector<std::int16_t> samples;  // interleaved if channels > 1
};

/// A canonical 44-byte-header WAV file holding `samples` (mono, 16 bit) at `sample_rate`.
std::vector<std::uint8_t> EncodeWav(std::span<const std::int16_t> samples, int sample_rate);

/// Reads a 16-bit PCM WAV file, skipping chunks other than "fmt " and "data". On a malformed
/// file returns nothing and, if `error` is given, says what is wrong and at which byte.
std::optional<WavData> ParseWav(std::span<const std::uint8_t> bytes, std::string* error = nullptr);

}  // namespace qv::synth
