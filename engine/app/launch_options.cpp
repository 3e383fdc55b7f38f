/*
 * Turns the command line into a set of options and keeps one copy of them for the whole process.
 * Parsing walks the arguments from left to right, writes straight into the object it is called on
 * and stops at the first mistake with a message. Checks that span several options, and the choice
 * of the seed, wait until all arguments are read. Parsing does not touch the shared copy: it has
 * to be handed over separately, and until then readers see the defaults.
 */
#include "engine/app/launch_options.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>

namespace qv {
namespace {
// The one shared copy, built on first use, so it is ready even for code that runs during static
// initialisation.
LaunchOptions& CurrentOptions() {
    static LaunchOptions options;
    return options;
}

// The whole text must be the number: "12x", " 5", "+5" and an empty text all fail, and so does a
// value that does not fit T. With an unsigned T a minus sign fails too.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && p == text.data() + text.size();
}
}  // namespace

// The reference stays good for the whole run. SetCurrent assigns into the same object, so a
// reference taken earlier shows the new values.
const LaunchOptions& LaunchOptions::Current() {
    return CurrentOptions();
}
void LaunchOptions::SetCurrent(const LaunchOptions& options) {
    CurrentOptions() = options;
}

// The text for --help and for an unknown option. It is written by hand, so a new option needs a
// line here as well as a branch in Parse, and the defaults named here must be kept in step with
// the header's.
std::string LaunchOptions::Usage() {
    return "usage: quorvane [options]\n"
           "  --headless            run without a window (fixed 1/60 s frames, no sleeping)\n"
           "  --sound               headless too, sound mixes on the audio device (a run\n"
           "                        without a window counts its sounds but mixes none)\n"
           "  --frames N            quit after N frames (in a window: N frames shown)\n"
           "  --data-dir DIR        where progress and outboxes are stored\n"
           "  --assets DIR|ZIP      the assets folder, or the packed archive "
           "(quorvane-assets.zip)\n"
           "                        alone (default: the built-in folder)\n"
           "  --assets-overlay DIR  resources in DIR/Resources win over the assets folder's\n"
           "  --level N             start at level N\n"
           "  --levels A-B          play levels A to B (with --autoplay)\n"
           "  --autoplay            the level bot plays\n"
           "  --chaos SEED          a clumsy player plays (random holds, swipes and taps)\n"
           "  --hold-only           a player who only holds the finger down plays (with\n"
           "                        --autoplay: the level bot, level by level)\n"
           "  --runs N              runs the clumsy or holding player plays (default 3)\n"
           "  --watch               reload a level, prefab, city map or table when its file\n"
           "                        changes on disk (the assets folder and the overlay)\n"
           "  --careless PERCENT    the level bot takes a wrong line at PERCENT of the rows\n"
           "  --buy-upgrades        the level bot buys the upgrades its coins cover\n"
           "  --ledger              the level bot prints its coins and upgrades per level\n"
           "  --seed N              seed of the random source (default: the clumsy player's\n"
           "                        seed, 1 for the level bot; else drawn afresh)\n"
           "  --record FILE         write the input of this run to FILE\n"
           "  --replay FILE         play back a recorded run\n"
           "  --dump-scene FILE     write every loaded scene's objects as JSON at exit\n"
           "  --screenshot FILE     write a PNG of the last frame (windowed)\n"
           "  --size WxH            window size in pixels (default 540x960)\n"
           "  --gles                draw through OpenGL ES 3.0 over EGL, as on a phone\n"
           "  --safe-area L,T,R,B   pixels a notch or rounded corners cover at each edge (the\n"
           "                        UI keeps out of them); headless, --size sets the screen\n"
           "  --prefs-get KEY       print one stored value and exit\n"
           "  --prefs-dump          print every stored value and exit\n"
           "  --analytics-dump      print the recorded analytics events and outbox and exit\n";
}

// Fields whose option is not given keep their value, and an option given twice takes the later
// one. After false, the options read before the mistake are already set.
bool LaunchOptions::Parse(int argc, const char* const* argv, std::string& error) {
    // Takes the next argument as the option's value and moves i onto it, so the loop does not read
    // it as an option. It may begin with a dash: "--frames -5" gets as far as the range check and
    // fails there.
    auto value = [&](int& i, const char* flag, std::string& out) {
        if (i + 1 >= argc) {
            error = std::string(flag) + " needs a value";
            return false;
        }
        out = argv[++i];
        return true;
    };
    // argv[0] is the program's name, so the options begin at 1.
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        std::string v;
        if (a == "--headless")
            headless = true;
        else if (a == "--sound")
            sound = true;
        else if (a == "--autoplay")
            autoplay = true;
        else if (a == "--prefs-dump")
            prefsDump = true;
        else if (a == "--analytics-dump")
            analyticsDump = true;
        else if (a == "--frames") {
            if (!value(i, "--frames", v)) return false;
            // Negative counts are refused because -1 in this field means no limit. The return
            // below uses the comma operator: it sets the message first, then returns false.
            if (!ParseNumber(v, frames) || frames < 0)
                return error = "--frames takes a whole number", false;
        } else if (a == "--level") {
            if (!value(i, "--level", v)) return false;
            // 0 is kept for "the saved level", so it cannot be asked for by number.
            if (!ParseNumber(v, level) || level < 1)
                return error = "--level takes a level number from 1", false;
        } else if (a == "--levels") {
            if (!value(i, "--levels", v)) return false;
            // "3-7" splits at the first dash into 3 and 7. In "-3-7" the part before that dash is
            // empty, which is no number, so the range is refused.
            auto dash = v.find('-');
            if (dash == std::string::npos || !ParseNumber(v.substr(0, dash), levelFrom) ||
                !ParseNumber(v.substr(dash + 1), levelTo) || levelFrom < 1 || levelTo < levelFrom)
                return error = "--levels takes a range A-B", false;
            // The run starts at the low end of the range. A --level further along the command line
            // replaces this start but leaves the range as it is.
            level = levelFrom;
        } else if (a == "--chaos") {
            // Read into a plain number first, then stored in the optional. Seed 0 is therefore a
            // real choice and differs from no --chaos at all.
            uint64_t s = 0;
            if (!value(i, "--chaos", v)) return false;
            if (!ParseNumber(v, s)) return error = "--chaos takes a whole number", false;
            chaos = s;
        } else if (a == "--runs") {
            uint64_t n = 0;
            if (!value(i, "--runs", v)) return false;
            // 0 is refused because the field uses it for "not given"; the upper limit also makes
            // the cast to int below exact.
            if (!ParseNumber(v, n) || n < 1 || n > 1000)
                return error = "--runs takes a whole number from 1 to 1000", false;
            runs = int(n);
        } else if (a == "--watch") {
            watch = true;
        } else if (a == "--hold-only") {
            holdOnly = true;
        } else if (a == "--careless") {
            if (!value(i, "--careless", v)) return false;
            if (!ParseNumber(v, careless) || careless < 0 || careless > 100)
                return error = "--careless takes a percentage from 0 to 100", false;
        } else if (a == "--buy-upgrades") {
            buyUpgrades = true;
        } else if (a == "--ledger") {
            ledger = true;
        } else if (a == "--seed") {
            uint64_t s = 0;
            if (!value(i, "--seed", v)) return false;
            if (!ParseNumber(v, s)) return error = "--seed takes a whole number", false;
            seed = s;
        } else if (a == "--size") {
            if (!value(i, "--size", v)) return false;
            // "540x960" splits at the x into 540 and 960. Both must be whole numbers of at least
            // 64.
            auto x = v.find('x');
            if (x == std::string::npos || !ParseNumber(v.substr(0, x), width) ||
                !ParseNumber(v.substr(x + 1), height) || width < 64 || height < 64)
                return error = "--size takes WxH, e.g. 540x960", false;
        } else if (a == "--gles") {
            gles = true;
        } else if (a == "--safe-area") {
            if (!value(i, "--safe-area", v)) return false;
            // The insets are read into a local array, so safeArea changes only when all four are
            // good.
            float in[4] = {0, 0, 0, 0};
            char end = 0;
            // The extra %c catches text after the fourth number: "0,90,0,60" gives 4,
            // "0,90,0,60px" gives 5 and "0,90,0" gives 3, and only 4 passes.
            bool ok =
                std::sscanf(v.c_str(), "%f,%f,%f,%f%c", &in[0], &in[1], &in[2], &in[3], &end) == 4;
            for (float x : in)
                ok = ok && x >= 0 && x <= 4096;  // NaN fails too
            if (!ok)
                return error = "--safe-area takes four pixel insets L,T,R,B, e.g. 0,90,0,60", false;
            std::copy(in, in + 4, safeArea);
        } else if (a == "--data-dir") {
            if (!value(i, "--data-dir", dataDir)) return false;
            // An empty folder name would quietly mean the default folder, i.e. the player's own
            // progress.
            if (dataDir.empty()) return error = "--data-dir needs a folder name", false;
        } else if (a == "--assets") {
            if (!value(i, "--assets", assetsRoot)) return false;
        } else if (a == "--assets-overlay") {
            if (!value(i, "--assets-overlay", assetsOverlay)) return false;
        } else if (a == "--dump-scene") {
            if (!value(i, "--dump-scene", dumpScene)) return false;
        } else if (a == "--screenshot") {
            if (!value(i, "--screenshot", screenshot)) return false;
        } else if (a == "--record") {
            if (!value(i, "--record", record)) return false;
        } else if (a == "--replay") {
            if (!value(i, "--replay", replay)) return false;
        } else if (a == "--prefs-get") {
            if (!value(i, "--prefs-get", v)) return false;
            prefsGet = v;
        } else if (a == "--help" || a == "-h") {
            // Help ends the parsing like a mistake does: false, with the usage as the message.
            error = Usage();
            return false;
        } else {
            error = "unknown option " + a + "\n" + Usage();
            return false;
        }
    }
    // Tested after the loop so that the order of the two options does not matter.
    if (headless && !screenshot.empty())
        return error = "--screenshot needs a window: it cannot be used with --headless", false;
    // A played run is told by its player's seed alone: the game's random source starts from it
    // too, so the run a printed line tells of plays again the same.
    if (!seed && chaos) seed = *chaos;
    // Comes after the chaos seed, which therefore wins: "--chaos 42 --autoplay" gives 42,
    // "--autoplay" alone 1, and an explicit --seed beats both. With none of these options the seed
    // stays empty.
    if (!seed && (autoplay || holdOnly)) seed = 1;
    return true;
}

}  // namespace qv
