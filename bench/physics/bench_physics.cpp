// Physics costs on a level-sized world: a fixed step with the runner moving along the road, and
// a scene reload's worth of colliders joining and leaving.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"

namespace qv {
namespace {

constexpr float kRoadLength = 400;
constexpr float kRoadHalfWidth = 5;

// The road slab as the level builder makes it: a strip of 1 x 1 quads.
void BuildRoad() {
    std::vector<Vec3> verts;
    std::vector<uint32_t> idx;
    int across = int(kRoadHalfWidth * 2) + 1, along = int(kRoadLength) + 1;
    for (int z = 0; z < along; ++z)
        for (int x = 0; x < across; ++x)
            verts.emplace_back(float(x) - kRoadHalfWidth, 0, float(z));
    for (int z = 0; z + 1 < along; ++z)
        for (int x = 0; x + 1 < across; ++x) {
            uint32_t a = uint32_t(z * across + x), b = a + 1, c = a + uint32_t(across), d = c + 1;
            idx.insert(idx.end(), {a, c, b, b, c, d});
        }
    GameObject::Create("Road")->AddComponent<MeshCollider>()->SetMesh(std::move(verts),
                                                                      std::move(idx));
}

BoxCollider* AddBox(const char* name, const Vec3& at, const Vec3& size, bool trigger) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(at);
    auto* box = go->AddComponent<BoxCollider>();
    box->SetSize(size);
    box->SetTrigger(trigger);
    return box;
}

// 300 elements along the road: gates and gems are triggers across it, walls and scenery are
// solid boxes beside it.
void PlaceElements() {
    for (int i = 0; i < 300; ++i) {
        float z = 5 + float(i) * (kRoadLength - 10) / 300;
        switch (i % 3) {
            case 0:
                AddBox("Gate", Vec3(0, 1, z), Vec3(2 * kRoadHalfWidth, 2, 0.5f), true);
                break;
            case 1:
                AddBox("Gem", Vec3(float(i % 5) - 2, 0.6f, z), Vec3(0.5f), true);
                break;
            case 2:
                AddBox("Scenery", Vec3((i % 2 ? 1 : -1) * (kRoadHalfWidth + 1), 1, z),
                       Vec3(1, 2, 1), false);
                break;
        }
    }
}

// Pieces thrown off obstacles, lying on the road.
void ScatterPieces() {
    for (int i = 0; i < 50; ++i) {
        auto* box =
            AddBox("Piece", Vec3(float(i % 7) - 3, 0.3f, 20 + float(i) * 7), Vec3(0.4f), false);
        box->gameObject()->AddComponent<Rigidbody>()->SetMass(0.5f);
    }
}

void BM_LevelFixedStep(benchmark::State& state) {
    World world;
    BuildRoad();
    PlaceElements();
    ScatterPieces();
    GameObject* runner = GameObject::Create("Runner");
    runner->transform()->SetPosition(Vec3(0, 1.1f, 1));
    auto* cc = runner->AddComponent<CharacterController>();
    cc->radius = 0.4f;
    cc->height = 1.8f;
    for (int i = 0; i < 150; ++i)
        world.Step(0.02);  // pieces land and go to sleep
    const float speed = 10, fall = -9.81f * 0.02f * 0.02f * 5;
    for (auto _ : state) {
        cc->Move(Vec3(0.02f * float((state.iterations() % 40) < 20 ? 1 : -1), fall, speed * 0.02f));
        world.Step(0.02);
        if (runner->transform()->position().z > kRoadLength - 5)
            runner->transform()->SetPosition(Vec3(0, 1.1f, 1));
    }
}
BENCHMARK(BM_LevelFixedStep)->Unit(benchmark::kMillisecond);

void BM_LevelFixedStepPiecesFlying(benchmark::State& state) {
    World world;
    BuildRoad();
    PlaceElements();
    ScatterPieces();
    world.Step(0.02);
    std::vector<Rigidbody*> pieces;
    for (GameObject* root : SceneManager::GetActiveScene()->GetRootGameObjects())
        if (auto* rb = root->GetComponent<Rigidbody>()) pieces.push_back(rb);
    for (auto _ : state) {
        state.PauseTiming();
        // Every piece is kicked up again once it settled: the worst case of a bursting wall.
        if (state.iterations() % 100 == 0) {
            for (Rigidbody* rb : pieces)
                rb->AddForce(Vec3(0, 4, 1), ForceMode::VelocityChange);
        }
        state.ResumeTiming();
        world.Step(0.02);
    }
}
BENCHMARK(BM_LevelFixedStepPiecesFlying)->Unit(benchmark::kMillisecond);

void BM_ColliderReload1000(benchmark::State& state) {
    World world;
    BuildRoad();
    world.Step(0.02);
    std::vector<GameObject*> objects;
    objects.reserve(1000);
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            float z = float(i) * 0.4f;
            objects.push_back(AddBox(i % 2 ? "Gem" : "Block", Vec3(float(i % 9) - 4, 1, z),
                                     Vec3(0.5f), i % 2 == 1)
                                  ->gameObject());
        }
        world.Step(0.02);  // they join the physics world at the step
        for (GameObject* go : objects)
            Destroy(go);
        objects.clear();
        world.Step(0.02);  // and leave it at the end of the frame
    }
}
BENCHMARK(BM_ColliderReload1000)->Unit(benchmark::kMillisecond);

// The same objects without colliders: what creating and destroying them costs the core alone,
// so the physics share of the reload is the difference.
void BM_ObjectReload1000NoPhysics(benchmark::State& state) {
    World world;
    std::vector<GameObject*> objects;
    objects.reserve(1000);
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            GameObject* go = GameObject::Create(i % 2 ? "Gem" : "Block");
            go->transform()->SetPosition(Vec3(float(i % 9) - 4, 1, float(i) * 0.4f));
            objects.push_back(go);
        }
        world.Step(0.02);
        for (GameObject* go : objects)
            Destroy(go);
        objects.clear();
        world.Step(0.02);
    }
}
BENCHMARK(BM_ObjectReload1000NoPhysics)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qv
