/*
 * Checks that an address is http or https, records it, and passes it to SDL when there is a window
 * to work with. The record is one process-wide state without a lock, so calls belong on one
 * thread.
 */
#include "engine/services/url_opener.h"

#include <SDL.h>

#include <cctype>

#include "engine/app/launch_options.h"
#include "engine/core/log.h"

namespace qv {
namespace {
struct OpenerState {
    std::string last;
    int count = 0;
};
OpenerState& State() {
    static OpenerState s;
    return s;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}
}  // namespace

bool UrlOpener::IsWebAddress(std::string_view url) {
    for (std::string_view scheme : {std::string_view("http://"), std::string_view("https://")})
        if (StartsWithNoCase(url, scheme) && url.size() > scheme.size()) return true;
    return false;
}

bool UrlOpener::Open(std::string_view url) {
    if (!IsWebAddress(url)) {
        Log::Warning("UrlOpener: refused \"", url, "\": only http and https addresses open");
        return false;
    }
    OpenerState& s = State();
    s.last = std::string(url);
    // Counts accepted addresses before the attempt, so one that the system fails to open is
    // included.
    ++s.count;
    // A headless run or a test has no window and no user at a browser.
    if (LaunchOptions::Current().headless || SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        Log::Info("UrlOpener: would open ", url);
        return true;
    }
    // Uses the stored string because a string_view need not end in a null character.
    if (SDL_OpenURL(s.last.c_str()) != 0) {
        Log::Warning("UrlOpener: could not open ", url, ": ", SDL_GetError());
        return false;
    }
    return true;
}

const std::string& UrlOpener::LastUrl() {
    return State().last;
}

int UrlOpener::OpenedCount() {
    return State().count;
}

void UrlOpener::ResetForTests() {
    State() = {};
}

}  // namespace qv
