// One frame of the run's own per-frame work: the controller steering and moving the capsule on
// the road, the body's update, its animator and height driver, and the camera follow.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/app/engine_setup.h"
#include "engine/app/launch_options.h"
#include "engine/assets/prefab.h"
#include "engine/assets/resources.h"
#include "engine/core/input.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "game/register_types.h"
#include "game/run/animator.h"
#include "game/run/camera_controller.h"
#include "game/run/player.h"
#include "game/run/player_controller.h"
#include "game/run/spline_controller.h"

namespace game {
namespace {

void BM_RunFrame(benchmark::State& state) {
    qv::RegisterEngineTypes();
    RegisterGameTypes();
    qv::World world;
    qv::LaunchOptions options;
    options.headless = true;
    qv::InstallEngineSystems(world, options);

    qv::GameObject* road = qv::GameObject::Create("Road");
    road->transform()->SetPosition({0, -0.5f, 5000});
    road->AddComponent<qv::BoxCollider>()->SetSize({12, 1, 10000});
    auto prefab = qv::Resources::Load<qv::Prefab>("Prefabs/PlayerController");
    qv::GameObject* player = qv::Instantiate(prefab->root.get());
    auto* pc = player->GetComponent<PlayerController>();
    pc->SetEnabled(true);
    qv::GameObject* cam = qv::GameObject::Create("Main Camera");
    auto* camera = cam->AddComponent<CameraController>();
    camera->SetTarget(player);

    // Settle on the road with the finger down.
    qv::Input::FeedPointer(true, {270, 300});
    for (int i = 0; i < 60; ++i)
        world.Step(1.0 / 60.0);
    Player* body = pc->GetPlayer();
    Animator* animator = body->GetAnimator();
    SplineController* spline = body->splineController.Get();

    float x = 270;
    long frame = 0;
    for (auto _ : state) {
        // A zig-zag drag, so steering, the speed cap and the lateral clamp all run.
        x += (frame++ / 30) % 2 ? -8.f : 8.f;
        qv::Input::FeedPointer(true, {x, 300});
        pc->Update();
        body->Update();
        animator->LateUpdate();
        spline->LateUpdate();
        camera->LateUpdate();
        benchmark::DoNotOptimize(player->transform()->position());
    }
    qv::Input::FeedPointer(false, {0, 0});
}
BENCHMARK(BM_RunFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace game
