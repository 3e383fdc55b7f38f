// The townspeople's walking: building a city map's navigation mesh from its colliders, and one
// frame of a crowd of 50 agents walking it (path following, separation, avoidance).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/app/engine_setup.h"
#include "engine/assets/prefab.h"
#include "engine/assets/resources.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/navigation/nav_mesh.h"
#include "engine/navigation/navigation.h"
#include "game/city/city.h"
#include "game/city/city_group.h"
#include "game/register_types.h"

namespace game {
namespace {

struct Setup {
    Setup() {
        qv::Log::SetEnabled(false);
        qv::RegisterEngineTypes();
        RegisterGameTypes();
    }
};

qv::NavMeshSurface* CityMap(int number) {
    auto prefab = qv::Resources::Load<qv::Prefab>(CityGroup::CityResourcePath(number));
    if (!prefab || !prefab->root) return nullptr;
    qv::GameObject* map = qv::Instantiate(prefab->root.get());
    return map->GetComponent<qv::NavMeshSurface>();
}

void BM_BuildCityNavMesh(benchmark::State& state) {
    static Setup setup;
    qv::World world;
    qv::NavMeshSurface* surface = CityMap(int(state.range(0)));
    if (!surface) {
        state.SkipWithError("no city map");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(surface->Build());
}
BENCHMARK(BM_BuildCityNavMesh)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_Crowd50AgentsFrame(benchmark::State& state) {
    static Setup setup;
    qv::World world;
    qv::NavMeshSurface* surface = CityMap(1);
    qv::NavMesh* mesh = surface ? surface->navMesh() : nullptr;
    if (!mesh) {
        state.SkipWithError("no city map");
        return;
    }
    // Spots along the streets and round the plots; each agent walks from one to the next.
    const std::vector<qv::Vec3> spots = {
        {-38, 0, -14}, {-19, 0, -12}, {-10, 0, 2},  {-31, 0, 12}, {24, 0, -14}, {10, 0, -11},
        {10, 0, 3},    {31, 0, 12},   {-38, 0, 16}, {-18, 0, 19}, {-9, 0, 34},  {-31, 0, 40},
        {18, 0, 16},   {38, 0, 16},   {31, 0, 41},  {9, 0, 21},   {0, 0, -30},  {0, 0, 20}};
    std::vector<int> agents, next;
    for (int i = 0; i < 50; ++i) {
        const int a = mesh->AddAgent(spots[size_t(i) % spots.size()], qv::NavAgentParams{});
        if (a < 0) continue;
        agents.push_back(a);
        next.push_back((i + 1) % int(spots.size()));
        mesh->SetAgentTarget(a, spots[size_t(next.back())]);
    }
    // Into the walk before measuring, so the paths are planned and agents meet each other.
    for (int f = 0; f < 120; ++f)
        mesh->Update(1.f / 60);
    for (auto _ : state) {
        mesh->Update(1.f / 60);
        for (size_t i = 0; i < agents.size(); ++i) {
            const qv::NavAgentState& s = mesh->Agent(agents[i]);
            if (!s.pending && s.remaining < 0.5f) {
                next[i] = (next[i] + 1) % int(spots.size());
                mesh->SetAgentTarget(agents[i], spots[size_t(next[i])]);
            }
        }
    }
    state.counters["agents"] = double(agents.size());
}
BENCHMARK(BM_Crowd50AgentsFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace game
