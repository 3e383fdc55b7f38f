// Feeds arbitrary bytes to RecordFromJson, the reader of save and shop records. Besides not
// crashing, whatever it accepts must write out and read back to the very same text.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/reflection_json.h"

namespace {

// Appears in FuzzRecord both by value and in a list, so nested records are read both ways.
struct FuzzItem {
    QV_STRUCT(FuzzItem)
    int count = 0;
    float weight = 1.f;
    std::vector<std::string> tags;
};
QV_REFLECT_STRUCT(FuzzItem) {
    t.Field("count", &FuzzItem::count)
        .Field("weight", &FuzzItem::weight)
        .Field("tags", &FuzzItem::tags);
}

// The list defaults matter: `scores` starts as {1, 2}, so a reader that appended instead of
// replacing would make the second record longer and fail the text comparison.
struct FuzzRecord {
    QV_STRUCT(FuzzRecord)
    int level = 1;
    float speed = 2.5f;
    bool sound = true;
    std::string name = "runner";
    std::vector<int> scores = {1, 2};
    std::vector<float> times;
    std::vector<std::string> skins;
    FuzzItem item;
    std::vector<FuzzItem> items;
};
QV_REFLECT_STRUCT(FuzzRecord) {
    t.Field("level", &FuzzRecord::level)
        .Field("speed", &FuzzRecord::speed)
        .Field("sound", &FuzzRecord::sound)
        .Field("name", &FuzzRecord::name)
        .Field("scores", &FuzzRecord::scores)
        .Field("times", &FuzzRecord::times)
        .Field("skins", &FuzzRecord::skins)
        .Field("item", &FuzzRecord::item)
        .Field("items", &FuzzRecord::items);
}

// Prints both texts before aborting, which the fuzzer reports as a crash. With %s, a text is cut
// at its first zero byte.
[[noreturn]] void Fail(const char* what, const std::string& a, const std::string& b) {
    std::fprintf(stderr, "fuzz_record: %s\n  first:  %s\n  second: %s\n", what, a.c_str(),
                 b.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    FuzzRecord record;
    std::string error;
    // A refusal is a valid outcome, but it must come with a reason.
    if (!qv::RecordFromJson(record, text, &error)) {
        if (error.empty()) Fail("rejected without a reason", text, "");
        return 0;
    }
    std::string written = qv::RecordToJson(record);
    FuzzRecord again;
    std::string againError;
    if (!qv::RecordFromJson(again, written, &againError)) Fail("own output rejected", written, "");
    // Stricter than the first read, where an accepted text may still leave a message in `error`:
    // the reader's own output must leave none.
    if (!againError.empty()) Fail("own output has errors", written, againError);
    std::string rewritten = qv::RecordToJson(again);
    // Comparing the written texts covers every reflected field without needing an equality
    // operator on the structs.
    if (rewritten != written) Fail("round trip changed the record", written, rewritten);
    return 0;
}
