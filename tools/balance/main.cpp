// balance: plays the levels in every style of the balance report and writes docs/balance/
// (README.md with the table, balance.csv, levels.csv, the charts); with --check, replays the
// first levels and fails when the committed report is not what the shipped content makes.
//
//   balance [--game BIN] [--levels A-B] [--jobs N] [--out DIR]
//   balance --check DIR [--game BIN] [--levels A-B] [--jobs N]
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "tools/balance/play.h"
#include "tools/balance/report.h"

namespace {

int Usage(const std::string& problem) {
    if (!problem.empty()) std::fprintf(stderr, "balance: %s\n", problem.c_str());
    std::fprintf(stderr,
                 "usage: balance [--game BIN] [--levels A-B] [--jobs N] [--out DIR]\n"
                 "       balance --check DIR [--game BIN] [--levels A-B] [--jobs N]\n"
                 "  --game BIN    the release game (default: the one built with this tool)\n"
                 "  --levels A-B  the levels to play (default 1-100; with --check 1-15, which\n"
                 "                must start at 1: each style plays from a new profile)\n"
                 "  --jobs N      games at a time (default: the cores, at most one per style)\n"
                 "  --out DIR     where the report goes (default docs/balance of the source)\n"
                 "  --check DIR   compare DIR with a replay of the levels and with the report\n"
                 "                its levels.csv makes from the shipped prices\n");
    // Wrong usage exits with 2, apart from the 1 that main returns for failed runs and checks.
    return 2;
}

bool ReadFile(const std::filesystem::path& path, std::string& out) {
    // Binary mode keeps the bytes exact, since the check compares whole files. An empty file still
    // succeeds; only one that cannot be opened returns false and leaves `out` alone.
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

// The rows of `csv` for levels first..last of each style (its header kept).
std::string RowsUpTo(const std::string& csv, int last) {
    std::istringstream in(csv);
    std::string line, out;
    std::getline(in, line);
    out = line + "\n";
    while (std::getline(in, line)) {
        const size_t a = line.find(',');
        // The level is the second column, and atoi stops at the comma after it: "name,12,..."
        // gives 12. Lines without a comma are dropped.
        if (a != std::string::npos && std::atoi(line.c_str() + a + 1) <= last) out += line + "\n";
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    std::string game = QV_GAME_BINARY, out = std::string(QV_SOURCE_DIR) + "/docs/balance", check;
    // A `last` of 0 means no range was given. The default is filled in after parsing because it
    // depends on the mode: 100 for a report, 15 for a check.
    int first = 1, last = 0;
    // hardware_concurrency may return 0 when the count is unknown, hence the floor of 1. More jobs
    // than styles would bring nothing, so 16 cores and 5 styles would give 5.
    int jobs = int(std::min<unsigned>(std::max(1u, std::thread::hardware_concurrency()),
                                      unsigned(qv::balance::Styles().size())));
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Options come in pairs with their value, so a last argument standing alone is an error,
        // except --help, which prints the usage without a complaint.
        if (i + 1 >= argc) return Usage(a == "--help" ? "" : a + " needs a value");
        const std::string v = argv[++i];
        if (a == "--game") {
            game = v;
        } else if (a == "--out") {
            out = v;
        } else if (a == "--check") {
            check = v;
        } else if (a == "--jobs") {
            jobs = std::atoi(v.c_str());
            // atoi gives 0 for text that is not a number, so this rejects that too.
            if (jobs < 1) return Usage("--jobs takes a number from 1");
        } else if (a == "--levels") {
            // "5" fills only one number and "9-3" runs backwards; both are refused. An accepted
            // range has `last` of at least 1, so it cannot be mistaken for the unset 0.
            if (std::sscanf(v.c_str(), "%d-%d", &first, &last) != 2 || first < 1 || last < first)
                return Usage("--levels takes a range A-B");
        } else {
            return Usage("unknown option " + a);
        }
    }
    qv::balance::Prices prices;
    std::string error;
    if (!qv::balance::LoadPrices(prices, error)) {
        std::fprintf(stderr, "balance: %s\n", error.c_str());
        return 1;
    }

    if (check.empty()) {
        if (last == 0) last = 100;
        const auto runs = qv::balance::PlayStyles(game, first, last, jobs);
        // Checked before anything is written, so a failed run leaves an existing report as it was.
        for (const auto& run : runs)
            if (!run.problem.empty()) {
                std::fprintf(stderr, "balance: %s\n", run.problem.c_str());
                return 1;
            }
        std::filesystem::create_directories(out);
        for (const auto& [name, bytes] : qv::balance::BuildReport(runs, prices)) {
            std::ofstream file(std::filesystem::path(out) / name, std::ios::binary);
            file << bytes;
            if (!file) {
                std::fprintf(stderr, "balance: cannot write %s/%s\n", out.c_str(), name.c_str());
                return 1;
            }
        }
        std::printf("balance: levels %d-%d in %zu styles written to %s\n", first, last, runs.size(),
                    out.c_str());
        return 0;
    }

    // The check: the committed runs must be what the game plays now (their first levels,
    // replayed), and every file what those runs and the shipped prices make.
    if (last == 0) last = 15;
    // RowsUpTo cuts the committed rows only at the top end, so a replay that started later would
    // be compared with rows it did not play.
    if (first != 1) return Usage("--check replays from level 1");
    std::string committed;
    std::vector<qv::balance::StyleRun> runs;
    // If the file cannot be opened, ReadLevelsCsv is not called and sets no error text, which is
    // why the message below has a fallback.
    if (!ReadFile(std::filesystem::path(check) / "levels.csv", committed) ||
        !qv::balance::ReadLevelsCsv(committed, runs, error)) {
        std::fprintf(stderr, "balance: %s/levels.csv: %s\n", check.c_str(),
                     error.empty() ? "cannot be read" : error.c_str());
        return 1;
    }
    // From here on problems are counted instead of ending the run, so one check reports the
    // different kinds of mismatch together.
    int faults = 0;
    const auto& styles = qv::balance::Styles();
    bool sameStyles = runs.size() == styles.size();
    // The sizes were compared first, so indexing both lists with i stays in range; the loop ends
    // at the first name that differs.
    for (size_t i = 0; sameStyles && i < runs.size(); ++i)
        sameStyles = runs[i].style == styles[i].name;
    if (!sameStyles) {
        std::fprintf(stderr, "balance: %s/levels.csv does not hold the report's styles in order\n",
                     check.c_str());
        ++faults;
    }
    const auto replay = qv::balance::PlayStyles(game, first, last, jobs);
    for (const auto& run : replay)
        if (!run.problem.empty()) {
            std::fprintf(stderr, "balance: %s\n", run.problem.c_str());
            ++faults;
        }
    // The committed file may cover more levels than the replay, such as 1-100 against 1-15, so it
    // is cut to the replayed levels before comparing.
    const std::string want = qv::balance::LevelsCsv(replay), have = RowsUpTo(committed, last);
    if (want != have) {
        std::istringstream a(want), b(have);
        std::string la, lb;
        // The empty body is intended: the condition reads both texts line by line and stops at the
        // first pair that differs, leaving it in `la` and `lb` for the message.
        while (std::getline(a, la) && std::getline(b, lb) && la == lb) {
        }
        std::fprintf(stderr,
                     "balance: levels 1-%d play differently now: the game gives\n  %s\nwhere "
                     "levels.csv holds\n  %s\n",
                     last, la.c_str(), lb.c_str());
        ++faults;
    }
    // Built from the committed runs, not the replay, so it covers the levels beyond `last` as
    // well. A price change or a hand-edited file shows up here even when the replay matches.
    for (const auto& [name, bytes] : qv::balance::BuildReport(runs, prices)) {
        std::string have;
        // A missing file counts as a fault just like a changed one.
        if (!ReadFile(std::filesystem::path(check) / name, have) || have != bytes) {
            std::fprintf(stderr, "balance: %s/%s is not what levels.csv and the prices make\n",
                         check.c_str(), name.c_str());
            ++faults;
        }
    }
    if (faults) {
        std::fprintf(stderr, "balance: run `make balance` to regenerate the report\n");
        return 1;
    }
    std::printf("balance: %s matches the shipped content (levels 1-%d replayed)\n", check.c_str(),
                last);
    return 0;
}
