// level_gen: writes the hundred levels of the difficulty curve.
//   level_gen OUTDIR            writes OUTDIR/level001.json .. level100.json
//   level_gen --check OUTDIR    regenerates in memory; exits 1 naming every file that differs
//   level_gen --summary         one line per level: length, rows, best and careless payouts
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/level_gen/level_plan.h"
#include "tools/level_gen/level_writer.h"

namespace {

constexpr int kLevels = 100;

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

int Summary() {
    for (int n = 1; n <= kLevels; ++n) {
        const level_gen::LevelPlan plan = level_gen::MakePlan(n);
        const game::bot::PlanInput in = level_gen::PlannerInput(plan);
        const game::bot::LineOutcome best = game::bot::PlanBestLine(in);
        const game::bot::LineOutcome careless = game::bot::FollowStraightLine(in);
        const level_gen::HoldingOutcome holding = level_gen::HoldingOutcomes(plan);
        std::printf(
            "level %3d theme %d parts %zu rows %3zu finish %5.0f best %6.1f (t %.2f w %.2f) "
            "careless %6.1f holding %s %6.1f%s\n",
            n, plan.theme, plan.parts.size(), plan.rows.size(), plan.finishZ, best.Payout(),
            best.size.tall, best.size.weight, careless.Payout(),
            holding.survives ? "at most" : "dies   ", holding.bestPayout,
            best.alive ? "" : "  LOST");
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--summary") == 0) return Summary();
    const bool check = argc == 3 && std::strcmp(argv[1], "--check") == 0;
    if (!check && argc != 2) {
        std::fprintf(stderr, "usage: level_gen [--check] OUTDIR | level_gen --summary\n");
        return 2;
    }
    const std::filesystem::path dir = argv[argc - 1];
    int differing = 0;
    for (int n = 1; n <= kLevels; ++n) {
        const level_gen::LevelPlan plan = level_gen::MakePlan(n);
        // Every pair of gates makes the runner choose: no line through a row misses both. And
        // the plan keeps its promises (a seed that keeps them was not found otherwise).
        std::vector<std::string> faults = level_gen::GateRowFaults(plan);
        for (const std::string& broken : level_gen::BrokenPromises(plan))
            faults.push_back(broken);
        for (const std::string& fault : faults) {
            std::fprintf(stderr, "level_gen: %s\n", fault.c_str());
            ++differing;
        }
        const std::string text = level_gen::WriteLevel(plan);
        const std::filesystem::path file = dir / (level_gen::LevelName(n) + ".json");
        if (check) {
            if (!std::filesystem::exists(file) || ReadFile(file) != text) {
                std::fprintf(stderr, "level_gen: %s differs from the generator's output\n",
                             file.string().c_str());
                ++differing;
            }
            continue;
        }
        std::filesystem::create_directories(dir);
        std::ofstream out(file, std::ios::binary);
        out << text;
        if (!out) {
            std::fprintf(stderr, "level_gen: could not write %s\n", file.string().c_str());
            return 1;
        }
    }
    return differing ? 1 : 0;
}
