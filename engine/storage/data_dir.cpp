/*
 * Picks the folder for the game's data: the command-line choice if given, else XDG_DATA_HOME, else
 * .local/share under the home folder. The folder is only named here, not created.
 */
#include "engine/storage/data_dir.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace qv {
namespace {

constexpr const char* kAppFolder = "quorvane";

// An environment variable holding an absolute path, else empty.
std::filesystem::path AbsoluteEnv(const char* name) {
    const char* value = std::getenv(name);
    // A relative value is ignored, as the result would depend on the working directory.
    if (!value || value[0] != '/') return {};
    return value;
}

}  // namespace

std::filesystem::path DataDir::Default() {
    if (auto xdg = AbsoluteEnv("XDG_DATA_HOME"); !xdg.empty()) return xdg / kAppFolder;
    std::filesystem::path home = AbsoluteEnv("HOME");
    if (home.empty()) {
        // The user database supplies the home folder when HOME is unset or relative.
        if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/')
            home = pw->pw_dir;
    }
    // With no home at all, falls back to a folder under the working directory.
    if (home.empty()) return std::filesystem::path("quorvane-data");
    return home / ".local" / "share" / kAppFolder;
}

std::filesystem::path DataDir::Choose(std::string_view commandLineDir) {
    if (commandLineDir.empty()) return Default();
    return std::filesystem::path(commandLineDir);
}

}  // namespace qv
