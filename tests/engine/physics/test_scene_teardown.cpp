// A level's scene going as a whole: many objects in a mixed hierarchy (solid and trigger
// colliders, bodies with child parts, sound sources, tweens running on them), some destroying
// others from their OnDestroy. Each component hears OnDisable and OnDestroy once, and afterwards
// neither the world, the physics world nor the tweens hold anything of the scene.
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>

#include <map>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/reflection_json.h"
#include "engine/core/scene.h"
#include "engine/physics/internal/physics_world.h"
#include "engine/tween/tween_system.h"
#include "engine/tween/tweens.h"
#include "tests/engine/physics/physics_fixture.h"

namespace qv::testing {
namespace {

// Counts its own OnDisable and OnDestroy calls by instance, runs a step sequence every frame
// (counting its frames alive), and destroys `victim` from its OnDestroy, as a level piece taking
// its effects with it does.
class Teardown : public Component {
    QV_COMPONENT(Teardown)
public:
    struct Calls {
        int disables = 0;
        int destroys = 0;
    };
    static std::map<uint64_t, Calls>* calls;
    static int sequencesAlive;
    Handle<GameObject> victim;
    void Start() override { StartCoroutine(Forever()); }
    void OnDisable() override { ++(*calls)[InstanceId()].disables; }
    void OnDestroy() override {
        ++(*calls)[InstanceId()].destroys;
        if (GameObject* v = victim.Get()) Destroy(v);
    }

private:
    struct Alive {
        Alive() { ++sequencesAlive; }
        ~Alive() { --sequencesAlive; }
    };
    Coroutine Forever() {
        Alive alive;
        for (;;)
            co_await NextFrame{};
    }
};
std::map<uint64_t, Teardown::Calls>* Teardown::calls = nullptr;
int Teardown::sequencesAlive = 0;
QV_REFLECT(Teardown) {}

class SceneTeardownTest : public PhysicsTest {
protected:
    void SetUp() override {
        Teardown::calls = &calls;
        SceneManager::SetBuildList({"Boot", "Level", "Next"});
        SceneManager::SetSceneBuilder([](Scene&) { return true; });
    }
    void TearDown() override {
        world.reset();
        Teardown::calls = nullptr;
        SceneManager::SetSceneBuilder({});
        SceneManager::SetBuildList({});
    }

    GameObject* Piece(const std::string& name, Transform* parent) {
        GameObject* g = GameObject::Create(name, parent);
        made.emplace_back(g);
        auto* t = g->AddComponent<Teardown>();
        counted.push_back(t->InstanceId());
        return g;
    }

    // `roots` chains `depth` objects deep, with a mix of parts at each depth.
    void BuildLevel(int roots, int depth) {
        for (int r = 0; r < roots; ++r) {
            Transform* parent = nullptr;
            for (int d = 0; d < depth; ++d) {
                GameObject* g =
                    Piece("piece" + std::to_string(r) + "_" + std::to_string(d), parent);
                g->transform()->SetLocalPosition(Vec3(float(r) * 3, 0, float(d)));
                switch ((r + d) % 5) {
                    case 0:
                        g->AddComponent<BoxCollider>();
                        break;
                    case 1:
                        g->AddComponent<SphereCollider>()->SetTrigger(true);
                        break;
                    case 2: {
                        g->AddComponent<Rigidbody>()->SetKinematic(true);
                        GameObject* part = Piece("part", g->transform());
                        part->AddComponent<BoxCollider>();
                        break;
                    }
                    case 3:
                        g->AddComponent<AudioSource>();
                        break;
                    default:
                        g->AddComponent<BoxCollider>()->SetTrigger(true);
                        g->AddComponent<Rigidbody>()->SetKinematic(true);
                        break;
                }
                Tweens::Move(g->transform(), Vec3(float(r), 5, 0), 10.f).SetLoops(-1);
                parent = g->transform();
            }
        }
    }

    std::map<uint64_t, Teardown::Calls> calls;
    std::vector<uint64_t> counted;
    std::vector<Handle<GameObject>> made;
};

TEST_F(SceneTeardownTest, AWholeSceneGoesOnceAndNoSystemKeepsAnyOfIt) {
    struct Case {
        const char* name;
        bool unloadAlone;  // unloaded on its own, else replaced by a single load
    };
    const Case cases[] = {{"replaced by the next scene", false}, {"unloaded on its own", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.reset();
        world = std::make_unique<World>();
        calls.clear();
        Teardown::sequencesAlive = 0;
        counted.clear();
        made.clear();
        SceneManager::LoadScene("Level",
                                c.unloadAlone ? LoadSceneMode::Additive : LoadSceneMode::Single);
        Step(2);
        Scene* level = SceneManager::GetSceneByName("Level");
        ASSERT_NE(level, nullptr);
        SceneManager::SetActiveScene(level);

        // Outside the level: a kept object a level piece takes with it, and one that stays.
        GameObject* kept = GameObject::Create("kept");
        DontDestroyOnLoad(kept);
        kept->AddComponent<SphereCollider>();
        Handle<GameObject> keptHandle(kept);
        GameObject* stays = GameObject::Create("stays");
        DontDestroyOnLoad(stays);
        stays->AddComponent<BoxCollider>();

        Step();
        const size_t liveBefore = world->liveComponentCount();
        const size_t objectsBefore = detail::LiveObjectCount();
        BuildLevel(8, 6);
        // Victims before and after their killers in teardown order, inside and outside the level.
        auto piece = [&](size_t i) { return made[i].Get()->GetComponent<Teardown>(); };
        piece(0)->victim = made[made.size() - 1];
        piece(made.size() - 1)->victim = made[1];
        piece(5)->victim = made[3];
        piece(7)->victim = keptHandle;
        Step(3);
        ASSERT_EQ(Teardown::sequencesAlive, int(counted.size()));
        auto* physics = PhysicsSystem::Find()->world();
        ASSERT_GT(physics->dynamics()->getNumCollisionObjects(), 2);
        ASSERT_GT(TweenSystem::Current()->ActiveCount(), 0);

        if (c.unloadAlone)
            ASSERT_TRUE(SceneManager::UnloadSceneAsync("Level"));
        else
            SceneManager::LoadScene("Next");
        for (int frame = 0; frame < 5 && SceneManager::GetSceneByName("Level"); ++frame)
            Step();
        ASSERT_EQ(SceneManager::GetSceneByName("Level"), nullptr);
        EXPECT_EQ(Teardown::sequencesAlive, 0) << "sequences outlived the frame their scene went";
        Step(2);  // what the level's OnDestroy calls queued goes at a frame's end

        for (auto& h : made)
            EXPECT_FALSE(h) << "a level object outlived its scene";
        EXPECT_FALSE(keptHandle) << "the kept object a level piece destroyed";
        for (uint64_t id : counted) {
            EXPECT_EQ(calls[id].disables, 1) << "object " << id;
            EXPECT_EQ(calls[id].destroys, 1) << "object " << id;
        }
        EXPECT_EQ(calls.size(), counted.size());
        // What is left is exactly what was there before the level, less the kept object.
        EXPECT_EQ(world->liveComponentCount(), liveBefore);
        EXPECT_EQ(detail::LiveObjectCount(), objectsBefore - 3);  // kept, its transform, collider
        EXPECT_EQ(physics->dynamics()->getNumCollisionObjects(), 1) << "only the staying box";
        EXPECT_EQ(TweenSystem::Current()->ActiveCount(), 0);
        EXPECT_EQ(AudioSystem::playingChannels(), 0);
    }
}

}  // namespace
}  // namespace qv::testing
