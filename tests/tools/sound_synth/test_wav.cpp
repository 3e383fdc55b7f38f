// WAV writing and reading: a round trip, the fields the mixer relies on, and malformed files.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "tools/sound_synth/wav.h"

namespace qv::synth {
namespace {

// Six samples make 12 data bytes after a 44-byte header, 56 in total. The tests below edit this
// file at fixed offsets, so they depend on that layout.
std::vector<std::uint8_t> Sample() {
    return EncodeWav(std::vector<std::int16_t>{0, 1, -1, 32767, -32768, 0}, 44100);
}

TEST(Wav, RoundTripsSamplesAndFormat) {
    const std::vector<std::int16_t> samples = {0, 1, -1, 32767, -32768, 1234, 0};
    const auto bytes = EncodeWav(samples, 44100);
    ASSERT_EQ(bytes.size(), 44u + 2 * samples.size());
    std::string error;
    const auto wav = ParseWav(bytes, &error);
    ASSERT_TRUE(wav) << error;
    EXPECT_EQ(wav->sample_rate, 44100);
    EXPECT_EQ(wav->channels, 1);
    EXPECT_EQ(wav->bits_per_sample, 16);
    EXPECT_EQ(wav->samples, samples);
    // Little-endian sample data straight after the canonical header.
    EXPECT_EQ(bytes[44 + 2 * 3], 0xff);
    // Sample 3 is 32767, or 0x7fff, so its low byte 0xff sits at offset 50 and its high byte 0x7f
    // at 51.
    EXPECT_EQ(bytes[44 + 2 * 3 + 1], 0x7f);
}

TEST(Wav, SkipsChunksItDoesNotKnow) {
    auto bytes = Sample();
    // A "LIST" chunk with an odd size (so a pad byte) between fmt and data.
    const std::uint8_t list[] = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
    // Offset 36 is where the fmt chunk ends: 12 bytes of RIFF header, 8 of chunk header and 16 of
    // format. The stored size of 3 leaves out the pad byte, so a reader that ignored padding would
    // look for the data chunk one byte early.
    bytes.insert(bytes.begin() + 36, std::begin(list), std::end(list));
    // The RIFF size leaves out the first 8 bytes: 56 + 12 - 8 = 60. Without this update the file
    // would be rejected for a size mismatch.
    const std::uint32_t riff = static_cast<std::uint32_t>(bytes.size() - 8);
    std::memcpy(bytes.data() + 4, &riff, 4);
    const auto wav = ParseWav(bytes);
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->samples.size(), 6u);
}

TEST(Wav, RejectsMalformedFiles) {
    struct Case {
        const char* name;
        std::function<void(std::vector<std::uint8_t>&)> damage;
        const char* error;
    };
    // Each edit spoils one thing: setting byte 40 to 0xff, for example, claims 255 data bytes
    // where 12 exist.
    const Case cases[] = {
        {"empty", [](auto& b) { b.clear(); }, "shorter than a RIFF header"},
        {"not riff", [](auto& b) { b[0] = 'X'; }, "missing RIFF tag at byte 0"},
        {"not wave", [](auto& b) { b[8] = 'X'; }, "missing WAVE tag"},
        {"truncated", [](auto& b) { b.resize(b.size() - 2); }, "RIFF size does not match"},
        {"float samples", [](auto& b) { b[20] = 3; }, "not PCM at byte 20"},
        {"8-bit", [](auto& b) { b[34] = 8; }, "not 16-bit"},
        {"wrong block align", [](auto& b) { b[32] = 4; }, "block align"},
        {"wrong byte rate", [](auto& b) { b[28] = 0; }, "byte rate"},
        {"data runs past the end", [](auto& b) { b[40] = 0xff; },
         "chunk runs past the end at byte 40"},
        {"no data chunk", [](auto& b) { b[36] = 'x'; }, "no data chunk"},
        {"data before fmt", [](auto& b) { std::memcpy(b.data() + 12, "data", 4); },
         "data chunk before fmt"},
    };
    for (const Case& c : cases) {
        // A fresh copy per case keeps one case's damage out of the next.
        auto bytes = Sample();
        c.damage(bytes);
        std::string error;
        EXPECT_FALSE(ParseWav(bytes, &error)) << c.name;
        // Matches part of the message, so the parser may add detail around it.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
    }
}

}  // namespace
}  // namespace qv::synth
