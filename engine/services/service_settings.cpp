/*
 * Looks up named settings, first in the environment and then in a cached settings.json. Get builds
 * the variable name and, when that variable is unset or empty, loads the file through LoadLocked
 * and searches its values; GetNumber parses what Get returns. The cache is shared by the process
 * and guarded by its mutex, while environment variables are read anew on each call.
 */
#include "engine/services/service_settings.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/app/launch_options.h"
#include "engine/core/log.h"
#include "engine/storage/data_dir.h"

namespace qv {
namespace {
struct Cache {
    std::mutex mutex;
    bool loaded = false;
    std::filesystem::path file;
    ServiceSettings::Values values;
};
Cache& TheCache() {
    static Cache c;
    return c;
}

// Reads settings.json once per data folder. A damaged file is reported (without its values)
// and counts as empty.
void LoadLocked(Cache& c) {
    std::filesystem::path file = ServiceSettings::DataFolder() / "settings.json";
    // The path is part of the test, so a changed data folder causes a new read. A missing file
    // also counts as loaded and is not looked for again until Reload.
    if (c.loaded && c.file == file) return;
    c.loaded = true;
    c.file = file;
    c.values.clear();
    std::ifstream in(file);
    if (!in) return;
    std::stringstream text;
    text << in.rdbuf();
    std::vector<std::string> problems;
    if (!ServiceSettings::Parse(text.str(), c.values, problems))
        Log::Error(file.string(), ": settings are not a JSON object; using none");
    for (const std::string& problem : problems)
        Log::Warning(file.string(), ": ", problem);
}
}  // namespace

bool ServiceSettings::Parse(std::string_view text, Values& out,
                            std::vector<std::string>& problems) {
    out.clear();
    // The false argument turns exceptions off; bad syntax then gives a discarded value.
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return false;
    for (auto& [key, value] : j.items()) {
        if (value.is_string())
            out[key] = value.get<std::string>();
        else if (value.is_number_integer())
            out[key] = value.dump();
        else if (value.is_number())
            out[key] = value.dump();
        else
            problems.push_back("setting \"" + key + "\" is neither text nor a number");
    }
    return true;
}

std::string ServiceSettings::EnvironmentName(std::string_view name) {
    std::string env = "QUORVANE_";
    for (char ch : name)
        env += char(std::toupper(static_cast<unsigned char>(ch)));
    return env;
}

std::string ServiceSettings::Get(std::string_view name) {
    // An empty variable counts as unset, so it cannot blank out a value from the file.
    if (const char* env = std::getenv(EnvironmentName(name).c_str()); env && *env) return env;
    Cache& c = TheCache();
    std::lock_guard lock(c.mutex);
    LoadLocked(c);
    auto it = c.values.find(name);
    return it == c.values.end() ? std::string() : it->second;
}

double ServiceSettings::GetNumber(std::string_view name, double fallback) {
    std::string text = Get(name);
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number: "0.5" gives 0.5, while "0.5s", " 1" and an empty setting
    // give the fallback. from_chars ignores the locale, so the decimal sign is a point everywhere.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return fallback;
    return value;
}

const char* ServiceSettings::Describe(std::string_view secret) {
    return secret.empty() ? "not set" : "set";
}

std::filesystem::path ServiceSettings::DataFolder() {
    return DataDir::Choose(LaunchOptions::Current().dataDir);
}

void ServiceSettings::Reload() {
    Cache& c = TheCache();
    std::lock_guard lock(c.mutex);
    // Only the flag is cleared; the next Get that reaches the file replaces the values under the
    // same lock.
    c.loaded = false;
}

}  // namespace qv
