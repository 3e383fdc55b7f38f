// Feeds arbitrary bytes to the reader of sprite metadata (.sprite.json: nine-slice border and
// pixels per unit). It must never crash, and what it takes must be finite and in range.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/ui/sprite.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    qv::Sprite sprite;
    std::string error;
    if (!qv::Sprite::ApplyMeta(text, sprite, error) && error.empty()) std::abort();
    for (int i = 0; i < 4; ++i)
        if (!std::isfinite(sprite.border[i]) || sprite.border[i] < 0) std::abort();
    if (!std::isfinite(sprite.pixelsPerUnit) || !(sprite.pixelsPerUnit > 0)) std::abort();
    return 0;
}
