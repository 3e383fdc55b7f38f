/*
 * Steps a World by chosen frame lengths and checks what a frame does to time, input, engine
 * systems, handles and transforms, with the rotation and rounding helpers at the end. Time and
 * Input are reached through static calls, so each test makes its World first and then sets the
 * time scale or feeds the pointer. Input fed before a step is what that step's frame shows. The
 * transform tests need no step, since poses are read straight after a change.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/input.h"
#include "engine/core/reflection_json.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "tests/testing/harness.h"

namespace qv {
namespace {

class Counter : public Component {
    QV_COMPONENT(Counter)
public:
    int fixed = 0, updates = 0;
    void FixedUpdate() override { ++fixed; }
    void Update() override { ++updates; }
};
QV_REFLECT(Counter) {}

TEST(FrameLoop, FixedStepsFollowGameTime) {
    struct Case {
        float timeScale;
        double frameSeconds;
        int frames;
        int expectedFixed;
    };
    const Case cases[] = {
        {1, 1 / 60.0, 60, 50},   // 0.02 s steps: 50 a second
        {2, 1 / 60.0, 60, 100},  // double speed
        {0, 1 / 60.0, 60, 0},    // stopped
        {1, 1.0, 3, 49},         // long frames are capped at 1/3 s each
    };
    for (const Case& c : cases) {
        World world;
        auto* counter = GameObject::Create("c")->AddComponent<Counter>();
        // Set after the World is made and before the first step, so all the frames of the case run
        // at this scale.
        Time::SetTimeScale(c.timeScale);
        testing::StepFrames(world, c.frames, c.frameSeconds);
        // One step of slack, because sums of 1/60 or 1/3 need not land exactly on a multiple of
        // 0.02. In the last case three frames give 3 * 1/3 = 1 s, or about 50 steps, where
        // uncapped frames would give 150.
        EXPECT_NEAR(counter->fixed, c.expectedFixed, 1) << "scale " << c.timeScale;
        EXPECT_EQ(counter->updates, c.frames);
    }
}

// Systems that note their Update; the one numbered 1 adds more, sorted before and after it.
struct NotingSystem : EngineSystem {
    // The notes are held by reference and are declared after the world in the test, so they are
    // destroyed before the systems are. A system must not write to them from a destructor.
    NotingSystem(std::vector<int>& notes, int id, int order) : notes(notes), id(id), at(order) {}
    void Update() override {
        notes.push_back(id);
        // True just once: in the first walk this system runs first and its own note is the single
        // entry. In the second walk system 0 has noted before it, so the size is 2 and nothing is
        // added again.
        if (id == 1 && notes.size() == 1) {
            World::Current()->AddSystem(std::make_unique<NotingSystem>(notes, 0, -1));
            for (int i = 2; i < 40; ++i)
                World::Current()->AddSystem(std::make_unique<NotingSystem>(notes, i, i));
        }
    }
    // Decides the place in the walk: -1 puts system 0 ahead of system 1, and 2 to 39 fall between
    // 1 and 99.
    int order() const override { return at; }
    std::vector<int>& notes;
    int id, at;
};

TEST(FrameLoop, SystemsAddedByAHookJoinFromTheNextWalkInTheirOrder) {
    World world;
    std::vector<int> notes;
    world.AddSystem(std::make_unique<NotingSystem>(notes, 1, 1));
    world.AddSystem(std::make_unique<NotingSystem>(notes, 99, 99));
    world.Step(1 / 60.0);
    // The 39 systems added during this walk are absent from it, even those sorted after the one
    // that added them.
    EXPECT_EQ(notes, (std::vector<int>{1, 99}));
    notes.clear();
    world.Step(1 / 60.0);
    // 0 to 39 are forty systems and 99 is one more. This has to be an ASSERT, as the loop below
    // indexes the notes.
    ASSERT_EQ(notes.size(), 41u);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(notes[size_t(i)], i);
    EXPECT_EQ(notes.back(), 99);
}

TEST(FrameLoop, TimeValues) {
    World world;
    Time::SetTimeScale(0.5f);
    testing::StepFrames(world, 60);
    // 60 frames of 1/60 s are 1 s unscaled, and half of that at scale 0.5. The frame count is the
    // same at either scale.
    EXPECT_NEAR(Time::time(), 0.5, 1e-6);
    EXPECT_NEAR(Time::unscaledTime(), 1.0, 1e-6);
    EXPECT_NEAR(Time::deltaTime(), 0.5f / 60, 1e-6);
    EXPECT_EQ(Time::frameCount(), 60);
}

TEST(FrameLoop, PointerEdgesLastOneFrame) {
    World world;
    // Feeding comes before the step, and the state is read after it, while that frame is the
    // current one.
    Input::FeedPointer(true, {10, 20});
    world.Step(1 / 60.0);
    EXPECT_TRUE(Input::GetPointerDown());
    EXPECT_TRUE(Input::GetPointer());
    EXPECT_EQ(Input::pointerPosition(), Vec3(10, 20, 0));
    // Nothing new was fed, so the press edge is gone while the held state stays.
    world.Step(1 / 60.0);
    EXPECT_FALSE(Input::GetPointerDown());
    EXPECT_TRUE(Input::GetPointer());
    Input::FeedPointer(false, {10, 20});
    world.Step(1 / 60.0);
    EXPECT_TRUE(Input::GetPointerUp());
    EXPECT_FALSE(Input::GetPointer());
    // A tap inside one frame still shows as down, held and up.
    Input::FeedPointer(true, {1, 1});
    // Press and release both arrive before one step. Keeping just the latest state would lose the
    // tap.
    Input::FeedPointer(false, {1, 1});
    world.Step(1 / 60.0);
    EXPECT_TRUE(Input::GetPointerDown());
    EXPECT_TRUE(Input::GetPointerUp());
}

TEST(Handles, ReadAsNoneOnceTheObjectIsGone) {
    World world;
    auto* a = GameObject::Create("a");
    Handle<GameObject> h(a);
    Handle<Transform> t(a->transform());
    Destroy(a);
    // Destroy takes effect in the course of the step; the handles are tested after it.
    world.Step(1 / 60.0);
    EXPECT_FALSE(h);
    EXPECT_FALSE(t);
    // A new object reusing the slot is not reached through the old handle.
    auto* b = GameObject::Create("b");
    EXPECT_NE(h.Get(), b);
    EXPECT_FALSE(h);
}

TEST(Transforms, ParentingKeepsOrDropsTheWorldPose) {
    World world;
    auto* parent = GameObject::Create("parent");
    parent->transform()->SetPosition({10, 0, 0});
    parent->transform()->SetRotation(Euler(0, 90, 0));
    auto* child = GameObject::Create("child");
    child->transform()->SetPosition({0, 0, 5});
    // With true the world pose is kept and the local one recomputed: under a parent at (10, 0, 0)
    // with yaw 90, world (0, 0, 5) becomes local (-5, 0, -10).
    child->transform()->SetParent(parent->transform(), true);
    EXPECT_NEAR(glm::distance(child->transform()->position(), Vec3(0, 0, 5)), 0, 1e-4);
    auto* other = GameObject::Create("other");
    other->transform()->SetLocalPosition({0, 0, 1});
    // With false the local position (0, 0, 1) is kept and the world position follows: the yaw
    // turns it to (1, 0, 0), and the parent's 10 makes 11.
    other->transform()->SetParent(parent->transform(), false);
    // Yaw 90 turns +z toward +x.
    EXPECT_NEAR(glm::distance(other->transform()->position(), Vec3(11, 0, 0)), 0, 1e-4);
    EXPECT_NEAR(glm::distance(parent->transform()->forward(), Vec3(1, 0, 0)), 0, 1e-5);
    EXPECT_EQ(parent->transform()->Find("other"), other->transform());
    // The child was attached first and has index 0.
    EXPECT_EQ(other->transform()->GetSiblingIndex(), 1);
    other->transform()->SetAsFirstSibling();
    EXPECT_EQ(parent->transform()->GetChild(0), other->transform());
}

// A world rotation is the product of the local ones down from the root, whatever was read or
// moved before: every change below is made after the old rotation (and position) was read.
TEST(Transforms, AWorldRotationFollowsEveryChangeAbove) {
    World world;
    auto* root = GameObject::Create("root");
    auto* middle = GameObject::Create("middle");
    auto* leaf = GameObject::Create("leaf");
    auto* other = GameObject::Create("other");
    middle->transform()->SetParent(root->transform(), false);
    leaf->transform()->SetParent(middle->transform(), false);
    root->transform()->SetLocalRotation(Euler(0, 40, 0));
    middle->transform()->SetLocalRotation(Euler(15, 0, 0));
    leaf->transform()->SetLocalRotation(Euler(0, 0, 25));
    other->transform()->SetLocalRotation(Euler(0, -70, 5));
    // Works out the answer anew from local rotations: climbs from the leaf, putting each parent in
    // front, then multiplies from the root down. The root's rotation is taken as it is, so that
    // the result can be compared exactly.
    const auto expected = [&] {
        Quat q(1, 0, 0, 0);
        std::vector<Transform*> chain;
        for (Transform* t = leaf->transform(); t; t = t->parent())
            chain.insert(chain.begin(), t);
        for (Transform* t : chain)
            q = t->parent() ? q * t->localRotation() : t->localRotation();
        return q;
    };
    // The changes build on each other and their order matters: "the new parent turns" has an
    // effect on the leaf because the entry before it moved the leaf there.
    const struct {
        const char* change;
        std::function<void()> make;
    } changes[] = {
        {"nothing", [] {}},
        {"the root turns", [&] { root->transform()->SetLocalRotation(Euler(0, 95, 0)); }},
        {"the middle turns", [&] { middle->transform()->SetRotation(Euler(-30, 10, 0)); }},
        {"the leaf turns",
         [&] {
             leaf->transform()->Rotate({0, 20, 0});
         }},
        {"the root moves only",
         [&] {
             root->transform()->SetLocalPosition({3, 0, 1});
         }},
        {"the leaf moves to another parent",
         [&] { leaf->transform()->SetParent(other->transform(), false); }},
        {"the new parent turns", [&] { other->transform()->SetLocalRotation(Euler(0, 5, 0)); }},
        {"the leaf goes to the root keeping its pose",
         [&] { leaf->transform()->SetParent(nullptr, true); }},
    };
    for (const auto& c : changes) {
        (void)leaf->transform()->rotation();
        (void)leaf->transform()->position();
        c.make();
        const Quat q = leaf->transform()->rotation(), want = expected();
        // Compared without tolerance, so the transform has to multiply in the same order as
        // expected() does; a slightly different product would fail.
        EXPECT_TRUE(q.w == want.w && q.x == want.x && q.y == want.y && q.z == want.z) << c.change;
    }
}

TEST(Math, EulerConventions) {
    struct Case {
        Vec3 euler;
        Vec3 forward;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 1}},
        {{0, 90, 0}, {1, 0, 0}},               // positive yaw turns +z toward +x
        {{30, 0, 0}, {0, -0.5f, 0.8660254f}},  // positive pitch tilts down
        {{0, 180, 0}, {0, 0, -1}},
    };
    for (const Case& c : cases) {
        Vec3 f = Euler(c.euler) * Vectors::Forward;
        EXPECT_NEAR(glm::distance(f, c.forward), 0, 1e-5) << c.euler.x << "," << c.euler.y;
        // The round trip is judged by direction and not by angles, because several angle triples
        // describe one rotation: (0, 180, 0) and (180, 0, 180) are the same turn.
        Vec3 back = ToEuler(Euler(c.euler));
        EXPECT_NEAR(glm::distance(Euler(back) * Vectors::Forward, c.forward), 0, 1e-4);
    }
    Quat look = LookRotation({1, 0, 0});
    EXPECT_NEAR(glm::distance(look * Vectors::Forward, Vec3(1, 0, 0)), 0, 1e-5);
    // Ties go to the even neighbour: 2.5 lies between 2 and 3 and gives 2, where rounding away
    // from zero would give 3.
    EXPECT_EQ(RoundHalfEven(2.5), 2);
    EXPECT_EQ(RoundHalfEven(3.5), 4);
    EXPECT_EQ(RoundHalfEven(-2.5), -2);
}

}  // namespace
}  // namespace qv
