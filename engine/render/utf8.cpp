/*
 * Reads one code point per call and always moves the index on by at least one byte, so a loop over
 * malformed text still ends. The caller must make sure the index is inside the text.
 */
#include "engine/render/utf8.h"

namespace qv {

uint32_t NextCodepoint(std::string_view s, size_t& i) {
    constexpr uint32_t kBad = 0xFFFD;
    auto byte = [&](size_t k) { return uint8_t(s[k]); };
    uint8_t b = byte(i++);
    if (b < 0x80) return b;
    int extra = (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0) return kBad;
    // The shift leaves just the lead byte's payload bits: E2 82 AC has extra = 2 and mask 0x0F, so
    // cp goes 0x2, 0x82, 0x20AC.
    uint32_t cp = b & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The byte that breaks the sequence is not consumed, so the next call starts on it and a
        // valid character there survives.
        if (i >= s.size() || (byte(i) & 0xC0) != 0x80) return kBad;
        cp = (cp << 6) | (byte(i++) & 0x3F);
    }
    // Overlong forms and surrogates are not text.
    static constexpr uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kBad;
    return cp;
}

}  // namespace qv
