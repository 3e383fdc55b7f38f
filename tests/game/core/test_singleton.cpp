/*
 * Pins down the life cycle of the singleton accessor: it finds an active instance or creates a
 * persistent one, and returns null once that instance has been destroyed or the world has quit.
 * The shutdown holds per class and per world, so a new world has to start clean. The later tests
 * therefore replace the fixture's world in different orders, and even at the same address.
 */
#include "engine/core/reflection_json.h"
#include "engine/core/transform.h"
#include "game/core/asset_manager.h"
#include "game/core/event_manager.h"
#include "game/core/profile.h"
#include "tests/game/core/core_fixture.h"

namespace game {
namespace {

using testing::CoreTest;

// A singleton whose Awake reaches its own accessor, as managers that register themselves do.
class SelfReferencing : public Singleton<SelfReferencing> {
    QV_COMPONENT(SelfReferencing)
public:
    // Holds what the accessor returned while the object was still being created. A second
    // instance, or null, would show up here as a mismatch.
    SelfReferencing* seenInAwake = nullptr;
    void Awake() override { seenInAwake = Instance(); }
};
QV_REFLECT(SelfReferencing) {}

class SingletonTest : public CoreTest {};

TEST_F(SingletonTest, FirstAccessCreatesOnePersistentNamedObject) {
    EventManager* first = EventManager::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject()->name, "EventManager (Singleton)");
    EXPECT_EQ(first->gameObject()->scene(), world->persistentScene());
    EXPECT_TRUE(first->isActiveAndEnabled());
    EXPECT_EQ(EventManager::Instance(), first);
    // The two classes are unrelated types, so their pointers can only be compared as void
    // pointers.
    EXPECT_NE(static_cast<void*>(AssetManager::Instance()), static_cast<void*>(first))
        << "one instance per class";
}

TEST_F(SingletonTest, CreationThatReentersTheAccessorGetsTheSameInstance) {
    SelfReferencing* s = SelfReferencing::Instance();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->seenInAwake, s);
}

TEST_F(SingletonTest, AnInstanceInASceneIsFoundAndNotMadePersistent) {
    auto* go = qv::GameObject::Create("Managers");
    // The component is placed before the first Instance() call, so the accessor has something to
    // find and creates nothing.
    auto* placed = go->AddComponent<AssetManager>();
    EXPECT_EQ(AssetManager::Instance(), placed);
    EXPECT_NE(go->scene(), world->persistentScene());
}

TEST_F(SingletonTest, AnInactiveObjectIsNotFound) {
    auto* go = qv::GameObject::Create("Managers");
    // Switching the object off first means the component is never active, so the accessor passes
    // it over and makes its own.
    go->SetActive(false);
    auto* hidden = go->AddComponent<AssetManager>();
    AssetManager* got = AssetManager::Instance();
    EXPECT_NE(got, hidden);
    EXPECT_EQ(got->gameObject()->name, "AssetManager (Singleton)");
}

TEST_F(SingletonTest, DestroyingTheInstanceShutsTheClassDownWithAWarning) {
    AssetManager* m = AssetManager::Instance();
    qv::Destroy(m->gameObject());
    // The frame lets the requested destruction take effect before the accessor is asked again.
    Frames(1);
    qv::testing::LogCapture log;
    EXPECT_EQ(AssetManager::Instance(), nullptr);
    EXPECT_TRUE(
        log.Contains("[Singleton] Instance 'AssetManager' already destroyed. Returning null."));
    EXPECT_NE(EventManager::Instance(), nullptr) << "other classes unaffected";
}

TEST_F(SingletonTest, QuittingShutsDownAndANewWorldStartsAfresh) {
    ASSERT_NE(Profile::Instance(), nullptr);
    world->Quit();
    {
        qv::testing::LogCapture log;
        EXPECT_EQ(Profile::Instance(), nullptr);
        EXPECT_TRUE(
            log.Contains("[Singleton] Instance 'Profile' already destroyed. Returning null."));
    }
    // The old world is gone before the new one is built. The next test covers the opposite order,
    // where the two overlap.
    world.reset();
    world = std::make_unique<qv::World>();
    EXPECT_NE(Profile::Instance(), nullptr) << "the next app run gets a new profile";
}

TEST_F(SingletonTest, TearingDownAnOlderWorldLeavesTheNewerOneAlone) {
    ASSERT_NE(EventManager::Instance(), nullptr);
    qv::testing::LogCapture quiet;
    auto newer = std::make_unique<qv::World>();  // replaces the current one, then the old goes
    world.reset();
    world = std::move(newer);
    EXPECT_NE(EventManager::Instance(), nullptr);
}

// A world built in the very place of one that had classes shut down is a new app run: nothing
// of the old one's state may be taken for its own.
TEST_F(SingletonTest, AWorldBuiltWhereTheLastOneStoodStartsAfresh) {
    world.reset();
    // Raw storage with the alignment of a World, so that both passes build theirs at exactly the
    // same address.
    alignas(qv::World) unsigned char place[sizeof(qv::World)];
    // The second pass is the real check: the first one ends with AssetManager shut down, and the
    // world that follows has the same address.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        auto* here = new (place) qv::World();
        EXPECT_NE(AssetManager::Instance(), nullptr);
        qv::Destroy(AssetManager::Instance()->gameObject());
        qv::testing::StepFrames(*here, 1);
        qv::testing::LogCapture quiet;
        EXPECT_EQ(AssetManager::Instance(), nullptr);
        // Placement new owns no memory, so the destructor is called by hand, and it must run
        // before the storage is used again.
        here->~World();
    }
    // The fixture gets a live world back, since its own was released at the start.
    world = std::make_unique<qv::World>();
}

}  // namespace
}  // namespace game
