#pragma once
// Decoding UTF-8 text one code point at a time (malformed bytes read as U+FFFD).
#include <cstdint>
#include <string_view>

namespace qv {

/// The code point at `i`, advancing `i` past it.
uint32_t NextCodepoint(std::string_view text, size_t& i);

}  // namespace qv
