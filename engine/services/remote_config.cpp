/*
 * Reads a flat JSON object into text values and re-reads its file when that changes. Check
 * compares the file's presence, time stamp and size with those of the last check and, on a
 * difference, replaces the values through ParseRemoteConfig. The values are all or nothing: one
 * unusable member empties the whole set.
 */
#include "engine/services/remote_config.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/log.h"

namespace qv {

bool ParseRemoteConfig(std::string_view text, RemoteValues& out, std::string& error) {
    out.clear();
    nlohmann::ordered_json j;
    try {
        j = nlohmann::ordered_json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        // Bad syntax, and also numbers out of the double range (1e400), which the parser
        // reports as out_of_range rather than as a parse error.
        error = std::string("not JSON: ") + e.what();
        return false;
    }
    if (!j.is_object()) {
        error = "the top level is not an object";
        return false;
    }
    // Collected apart from out, so an error halfway through leaves no partial set behind.
    RemoteValues values;
    for (auto& [key, value] : j.items()) {
        if (value.is_string())
            values[key] = value.get<std::string>();
        else if (value.is_number_integer())
            values[key] = value.dump();
        else if (value.is_number_float())
            values[key] = value.dump();
        else {
            // Booleans, nulls, arrays and nested objects end up here, and the error names the
            // first one in file order.
            error = "/" + key + ": expected text or a number";
            return false;
        }
    }
    out = std::move(values);
    return true;
}

bool RemoteConfigFile::Check() {
    std::error_code ec;
    bool exists = !file_.empty() && std::filesystem::is_regular_file(file_, ec);
    std::filesystem::file_time_type stamp{};
    uintmax_t size = 0;
    if (exists) {
        stamp = std::filesystem::last_write_time(file_, ec);
        size = std::filesystem::file_size(file_, ec);
    }
    // Compares both stamp and size: changing "30" to "45" keeps the size but moves the stamp.
    if (exists == exists_ && stamp == stamp_ && size == size_) return false;
    // Remembered before the file is read, so a damaged file is logged once per change and not at
    // each check.
    exists_ = exists;
    stamp_ = stamp;
    size_ = size;
    values_.clear();
    if (!exists) return true;
    std::ifstream in(file_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    if (!ParseRemoteConfig(text.str(), values_, error))
        Log::Error(file_.string(), ": ", error, "; remote values fall back to their defaults");
    return true;
}

}  // namespace qv
