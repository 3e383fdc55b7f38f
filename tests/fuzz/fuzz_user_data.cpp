// Feeds arbitrary bytes to the save-record parser. It must never crash; a text it accepts must
// write out and read back to the very same record, and a text it rejects must say why.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/core/user_data.h"

namespace {

[[noreturn]] void Fail(const char* what, const std::string& a, const std::string& b) {
    std::fprintf(stderr, "fuzz_user_data: %s\n  first:  %s\n  second: %s\n", what, a.c_str(),
                 b.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    game::UserData record;
    std::string error;
    if (!game::UserData::FromJson(text, record, &error)) {
        if (error.empty()) Fail("rejected without a reason", text, "");
        if (record.ToJson() != game::UserData{}.ToJson())
            Fail("rejection changed the record", text, "");
        return 0;
    }
    if (record.currentTask.size() != 3 || record.currentTaskCount.size() != 3 ||
        record.currentTaskIdx.size() != 3)
        Fail("accepted task arrays that are not three long", text, record.ToJson());
    if (record.buildNameList.size() != record.buildGradeList.size())
        Fail("accepted build lists of different lengths", text, record.ToJson());
    std::string written = record.ToJson();
    game::UserData again;
    std::string againError;
    if (!game::UserData::FromJson(written, again, &againError))
        Fail("own output rejected", written, againError);
    if (again.ToJson() != written) Fail("round trip changed the record", written, again.ToJson());
    return 0;
}
