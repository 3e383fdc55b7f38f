// Building a level: copying the level resource into the game, sampling and meshing every road part
// and placing its props, for the longest authored level.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "engine/app/engine_setup.h"
#include "engine/assets/prefab.h"
#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/level/road.h"
#include "game/register_types.h"

namespace game {
namespace {

std::string LevelPath(int n) {
    char path[32];
    std::snprintf(path, sizeof path, "Levels/level%03d", n);
    return path;
}

float BuildOnce(const qv::Prefab& prefab) {
    qv::GameObject* level = qv::Instantiate(prefab.root.get());
    Road* road = level->GetComponent<Road>();
    road->Init();
    const float length = road->Length;
    qv::DestroyImmediate(level);
    return length;
}

// The authored level with the longest road.
std::string LongestLevel(qv::World&) {
    std::string best;
    float bestLength = -1;
    for (int n = 1; n <= 100; ++n) {
        auto prefab = qv::Resources::Load<qv::Prefab>(LevelPath(n));
        if (!prefab || !prefab->root) continue;
        const float length = BuildOnce(*prefab);
        if (length > bestLength) bestLength = length, best = LevelPath(n);
    }
    return best;
}

struct Setup {
    Setup() {
        qv::Log::SetEnabled(false);
        qv::RegisterEngineTypes();
        RegisterGameTypes();
    }
};

void BM_BuildLongestLevel(benchmark::State& state) {
    static Setup setup;
    qv::World world;
    const std::string path = LongestLevel(world);
    auto prefab = qv::Resources::Load<qv::Prefab>(path);
    if (!prefab) {
        state.SkipWithError("no level resources");
        return;
    }
    float length = 0;
    for (auto _ : state)
        length = BuildOnce(*prefab);
    state.counters["road_length"] = length;
}
BENCHMARK(BM_BuildLongestLevel)->Unit(benchmark::kMillisecond);

// The same with the level file read and parsed each time (nothing cached).
void BM_LoadAndBuildLongestLevel(benchmark::State& state) {
    static Setup setup;
    qv::World world;
    const std::string path = LongestLevel(world);
    for (auto _ : state) {
        qv::Resources::ClearCache();
        auto prefab = qv::Resources::Load<qv::Prefab>(path);
        if (!prefab) {
            state.SkipWithError("no level resources");
            return;
        }
        benchmark::DoNotOptimize(BuildOnce(*prefab));
    }
}
BENCHMARK(BM_LoadAndBuildLongestLevel)->Unit(benchmark::kMillisecond);

// What starting a new level costs in play: the level's own file is read and parsed (the game
// keeps only the level being played), the gates, obstacles and scenery it places come cached.
void BM_LoadLevelFileAndBuildLongestLevel(benchmark::State& state) {
    static Setup setup;
    qv::World world;
    const std::string path = LongestLevel(world);
    for (auto _ : state) {
        qv::Resources::Unload<qv::Prefab>(path);
        auto prefab = qv::Resources::Load<qv::Prefab>(path);
        if (!prefab) {
            state.SkipWithError("no level resources");
            return;
        }
        benchmark::DoNotOptimize(BuildOnce(*prefab));
    }
}
BENCHMARK(BM_LoadLevelFileAndBuildLongestLevel)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace game
