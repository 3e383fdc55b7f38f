#pragma once
// Opens web pages in the system's browser: the privacy policy, the store page. Only http and
// https addresses leave the game; anything else is refused with a log line. Runs without a
// window (headless, tests) only record the address.
#include <string>
#include <string_view>

namespace qv {

class UrlOpener {
public:
    /// Opens `url` in the browser; false when refused (not http/https) or the system failed.
    /// Without a window nothing opens, but an accepted address is still recorded.
    static bool Open(std::string_view url);
    /// True for "http://..." and "https://..." with something after the scheme.
    static bool IsWebAddress(std::string_view url);
    /// The last accepted address ("" before any), for tests.
    static const std::string& LastUrl();
    /// How many addresses were accepted so far.
    static int OpenedCount();
    static void ResetForTests();
};

}  // namespace qv
