// Feeds arbitrary bytes to the reader of settings.json (the services' keys, ids and tuning).
// It must never crash; a text it takes must give settings that read back the same.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/services/service_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    qv::ServiceSettings::Values values;
    std::vector<std::string> problems;
    if (!qv::ServiceSettings::Parse(text, values, problems)) {
        if (!values.empty()) std::abort();
        return 0;
    }
    // What was taken, written back as text members, reads back as the very same settings.
    nlohmann::json again = nlohmann::json::object();
    for (auto& [key, value] : values)
        again[key] = value;
    qv::ServiceSettings::Values reread;
    std::vector<std::string> none;
    const std::string written =
        again.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (!qv::ServiceSettings::Parse(written, reread, none) || !none.empty()) std::abort();
    if (written == again.dump() && reread != values) std::abort();
    return 0;
}
