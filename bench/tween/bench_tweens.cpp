// One tween step with 10,000 tweens running: the bar is 0.5 ms in a release build.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/tween/tween_system.h"
#include "engine/tween/tweens.h"

namespace qv {
namespace {

constexpr int kTweens = 10000;

// Steps one frame so the frame times are set, then times TweenSystem::Update alone.
void TimeUpdates(benchmark::State& state, World& world) {
    world.Step(1.0 / 60.0);
    TweenSystem* system = world.GetSystem<TweenSystem>();
    for (auto _ : state)
        system->Update();
    state.counters["tweens"] = Tweens::ActiveCount();
}

void BM_TweenUpdate10kFloats(benchmark::State& state) {
    World world;
    std::vector<float> values(kTweens, 0.f);
    for (int i = 0; i < kTweens; ++i) {
        float* v = &values[size_t(i)];
        Tweens::To([v] { return *v; }, [v](float x) { *v = x; }, 10.f, 1.f + float(i % 7))
            .SetEase(Ease(i % int(Ease::Custom)))
            .SetLoops(-1, LoopType::Yoyo);
    }
    TimeUpdates(state, world);
    benchmark::DoNotOptimize(values.data());
}
BENCHMARK(BM_TweenUpdate10kFloats)->Unit(benchmark::kMillisecond);

void BM_TweenUpdate10kMoves(benchmark::State& state) {
    World world;
    for (int i = 0; i < kTweens; ++i) {
        Transform* t = GameObject::Create("mover")->transform();
        Tweens::Move(t, {float(i % 100), 0, float(i / 100)}, 2.f)
            .SetEase(Ease::InOutQuad)
            .SetLoops(-1, LoopType::Yoyo);
    }
    TimeUpdates(state, world);
}
BENCHMARK(BM_TweenUpdate10kMoves)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qv
