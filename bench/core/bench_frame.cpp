// Frame-loop overhead: one frame of a world whose components do nothing.
#include <benchmark/benchmark.h>

#include "engine/core/reflection_json.h"
#include "engine/core/world.h"

namespace qv {
namespace {

// Measures what the frame loop itself costs by stepping a world full of components whose update
// methods are empty.
class Idle : public Component {
    QV_COMPONENT(Idle)
public:
    void Update() override {}
    void FixedUpdate() override {}
};
QV_REFLECT(Idle) {}

void FrameWithIdleComponents(benchmark::State& state) {
    World world;
    int count = int(state.range(0));
    // Ten components go on each object, so the argument 5000 makes 500 objects.
    for (int i = 0; i < count / 10; ++i) {
        auto* go = GameObject::Create("idle");
        for (int k = 0; k < 10; ++k)
            go->AddComponent<Idle>();
    }
    // One step before timing keeps first-frame work out of the figure.
    world.Step(1 / 60.0);
    for (auto _ : state)
        world.Step(1 / 60.0);
    state.SetLabel(std::to_string(world.liveComponentCount()) + " components");
}
BENCHMARK(FrameWithIdleComponents)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qv
