/*
 * Writes and reads 16-bit PCM WAV data in memory. Encoding emits a fixed header followed by the
 * samples, while parsing walks the chunks in file order, checks the format fields against each
 * other and stops at the first data chunk. The byte helpers do no bounds checks of their own, so
 * the parser must compare sizes before it calls them.
 */
#include "tools/sound_synth/wav.h"

#include <cstring>

namespace qv::synth {
namespace {

// Shifting puts the lowest byte first whatever the host's byte order: 300 becomes 44, 1, 0, 0.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void PutTag(std::vector<std::uint8_t>& out, const char* tag) {
    out.insert(out.end(), tag, tag + 4);
}

std::uint32_t Get32(std::span<const std::uint8_t> b, std::size_t at) {
    // The top byte is widened to unsigned first, because shifting it by 24 as a plain int could
    // reach the sign bit.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) |
           (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
std::uint16_t Get16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
bool TagIs(std::span<const std::uint8_t> b, std::size_t at, const char* tag) {
    return std::memcmp(b.data() + at, tag, 4) == 0;
}

// Returns the empty result itself, so a check can record its message and leave the parser in one
// statement.
std::optional<WavData> Fail(std::string* error, const std::string& what, std::size_t at) {
    if (error) *error = what + " at byte " + std::to_string(at);
    return std::nullopt;
}

}  // namespace

std::vector<std::uint8_t> EncodeWav(std::span<const std::int16_t> samples, int sample_rate) {
    const auto data_bytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + data_bytes);
    PutTag(out, "RIFF");
    // The RIFF size leaves out its own tag and size field, 8 of the 44 header bytes: 100 samples
    // give 200 data bytes, 236 here and a 244-byte file.
    Put32(out, 36 + data_bytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, 1);  // mono
    Put32(out, static_cast<std::uint32_t>(sample_rate));
    Put32(out, static_cast<std::uint32_t>(sample_rate * 2));  // byte rate
    Put16(out, 2);                                            // block align
    Put16(out, 16);                                           // bits per sample
    PutTag(out, "data");
    Put32(out, data_bytes);
    for (std::int16_t s : samples)
        Put16(out, static_cast<std::uint16_t>(s));
    return out;
}

std::optional<WavData> ParseWav(std::span<const std::uint8_t> bytes, std::string* error) {
    if (bytes.size() < 12) return Fail(error, "file shorter than a RIFF header", bytes.size());
    if (!TagIs(bytes, 0, "RIFF")) return Fail(error, "missing RIFF tag", 0);
    if (!TagIs(bytes, 8, "WAVE")) return Fail(error, "missing WAVE tag", 8);
    if (Get32(bytes, 4) + 8 != bytes.size()) return Fail(error, "RIFF size does not match file", 4);

    WavData wav;
    bool have_fmt = false;
    std::size_t at = 12;
    // A chunk header takes 8 bytes, so a shorter remainder ends the walk.
    while (at + 8 <= bytes.size()) {
        const std::uint32_t size = Get32(bytes, at + 4);
        const std::size_t body = at + 8;
        // The loop condition keeps body within the file, so this subtraction cannot wrap below
        // zero.
        if (size > bytes.size() - body) return Fail(error, "chunk runs past the end", at + 4);
        if (TagIs(bytes, at, "fmt ")) {
            if (size < 16) return Fail(error, "fmt chunk too short", at + 4);
            if (Get16(bytes, body) != 1) return Fail(error, "not PCM", body);
            wav.channels = Get16(bytes, body + 2);
            wav.sample_rate = static_cast<int>(Get32(bytes, body + 4));
            wav.bits_per_sample = Get16(bytes, body + 14);
            if (wav.bits_per_sample != 16) return Fail(error, "not 16-bit", body + 14);
            if (wav.channels < 1) return Fail(error, "no channels", body + 2);
            if (Get16(bytes, body + 12) != wav.channels * 2) {
                return Fail(error, "block align does not match channels", body + 12);
            }
            if (Get32(bytes, body + 8) !=
                static_cast<std::uint32_t>(wav.sample_rate) * wav.channels * 2) {
                return Fail(error, "byte rate does not match", body + 8);
            }
            have_fmt = true;
        } else if (TagIs(bytes, at, "data")) {
            // The format must be known before samples are decoded, so the order of the two chunks
            // matters here.
            if (!have_fmt) return Fail(error, "data chunk before fmt chunk", at);
            if (size % 2 != 0) return Fail(error, "odd data size", at + 4);
            wav.samples.resize(size / 2);
            for (std::size_t i = 0; i < wav.samples.size(); ++i) {
                // The cast back to signed restores negative samples: bytes 254, 255 read as 65534
                // and become -2.
                wav.samples[i] = static_cast<std::int16_t>(Get16(bytes, body + 2 * i));
            }
            return wav;
        }
        // A 5-byte chunk moves the position on by 8 + 5 + 1 = 14 bytes.
        at = body + size + (size & 1);  // chunks are padded to even sizes
    }
    return Fail(error, have_fmt ? "no data chunk" : "no fmt chunk", at);
}

}  // namespace qv::synth
