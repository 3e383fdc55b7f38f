// Feeds arbitrary bytes to the reader of the shop record ("shop_save": what the player owns and
// wears). It must never crash; whatever it takes must write out and read back to the same text.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/reflection_json.h"
#include "game/shop/shop_save.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    game::ShopSave record;
    std::string error;
    if (!qv::RecordFromJson(record, text, &error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    const std::string written = qv::RecordToJson(record);
    game::ShopSave again;
    std::string againError;
    if (!qv::RecordFromJson(again, written, &againError) || !againError.empty()) {
        std::fprintf(stderr, "own output rejected: %s\n%s\n", againError.c_str(), written.c_str());
        std::abort();
    }
    if (qv::RecordToJson(again) != written) std::abort();
    return 0;
}
