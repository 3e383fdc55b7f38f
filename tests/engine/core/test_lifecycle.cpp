/*
 * Checks when component hooks run and what becomes of objects when they are copied, destroyed or
 * renumbered. Test components write their calls to a list reached through a global or static
 * pointer, which the fixture sets before each test and clears after it. The tests create objects,
 * step the world and compare the list with the expected order. Copying is checked for where
 * references point afterwards, and the last test works on bare objects without a world.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/reflection_json.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/core/world_state.h"
#include "tests/testing/harness.h"

namespace qv {
namespace {

// Records every lifecycle call it receives into a shared journal.
class Journal : public Component {
    QV_COMPONENT(Journal)
public:
    // One list for all journals, owned by the fixture. It is null outside a test, and Note then
    // drops the call.
    static std::vector<std::string>* log;
    std::string tagName = "j";
    Handle<GameObject> other;
    // Counted apart from the log, so it can be compared across frames without searching the
    // entries.
    int updates = 0;
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override {
        ++updates;
        Note("Update");
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void Ping() { Note("Ping"); }

private:
    void Note(const char* what) {
        if (log) log->push_back(tagName + ":" + what);
    }
};
std::vector<std::string>* Journal::log = nullptr;

QV_REFLECT(Journal) {
    // Invoke finds "Ping" through this registration; a name not listed here is reported in the log
    // instead of being called.
    t.Field("tagName", &Journal::tagName)
        .Field("other", &Journal::other)
        .Method("Ping", &Journal::Ping);
}

// Holds a detached tree of its own, which its copy copies while the tree around it is copied.
class Nest : public Component {
    QV_COMPONENT(Nest)
public:
    Nest() = default;
    // The unique_ptr rules out a default copy, so the inner tree is cloned here. That starts a
    // second copy while the copy of the surrounding tree is still under way.
    Nest(const Nest& other)
        : Component(other), other(other.other), inner(CloneDetached(other.inner.get())) {}
    Handle<GameObject> other;
    std::unique_ptr<GameObject> inner;
};

QV_REFLECT(Nest) {
    t.Field("other", &Nest::other);
}

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { Journal::log = &calls; }
    // Runs before the members are destroyed, so a hook called while the world comes down finds no
    // log. The list is also declared before the world and outlives it.
    void TearDown() override { Journal::log = nullptr; }
    std::vector<std::string> calls;
    World world;
};

TEST_F(LifecycleTest, OrderOfTheFirstFrames) {
    auto* go = GameObject::Create("a");
    go->AddComponent<Journal>();
    // Both hooks run inside AddComponent on an active object. Start is left for the first step.
    EXPECT_EQ(calls, (std::vector<std::string>{"j:Awake", "j:OnEnable"}));
    calls.clear();
    world.Step(0.02);  // exactly one fixed step
    EXPECT_EQ(calls,
              (std::vector<std::string>{"j:Start", "j:FixedUpdate", "j:Update", "j:LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectDefersAwakeUntilActivated) {
    auto* go = GameObject::Create("a");
    go->SetActive(false);
    go->AddComponent<Journal>();
    world.Step(1 / 60.0);
    EXPECT_TRUE(calls.empty());
    go->SetActive(true);
    // Activating calls the two hooks at once, without a step. The step before made no entry of any
    // kind, so an object that has not been woken is not updated either.
    EXPECT_EQ(calls, (std::vector<std::string>{"j:Awake", "j:OnEnable"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredAndHandlesGoDead) {
    auto* go = GameObject::Create("a");
    auto* child = GameObject::Create("child", go->transform());
    auto* j = child->AddComponent<Journal>();
    Handle<GameObject> hGo(go);
    Handle<Journal> hJ(j);
    // Lets the journal start and run a frame first, so that the entries left after the clear
    // belong to the destruction.
    world.Step(1 / 60.0);
    calls.clear();
    // The journal sits on the child: destroying the parent must end the child and its components
    // too.
    Destroy(go);
    EXPECT_TRUE(hGo) << "still there until the end of the frame";
    world.Step(1 / 60.0);
    EXPECT_FALSE(hGo);
    EXPECT_FALSE(hJ);
    // OnDestroy is the last entry, so the OnDisable looked for below came before it.
    EXPECT_EQ(calls.back(), "j:OnDestroy");
    EXPECT_NE(std::find(calls.begin(), calls.end(), "j:OnDisable"), calls.end());
}

TEST_F(LifecycleTest, DisabledComponentStopsStepping) {
    auto* j = GameObject::Create("a")->AddComponent<Journal>();
    world.Step(1 / 60.0);
    int before = j->updates;
    j->SetEnabled(false);
    world.Step(1 / 60.0);
    EXPECT_EQ(j->updates, before);
    j->SetEnabled(true);
    world.Step(1 / 60.0);
    // Exactly one more: frames missed while disabled are not made up for.
    EXPECT_EQ(j->updates, before + 1);
}

TEST_F(LifecycleTest, InstantiateCopiesTreeAndRemapsInnerReferences) {
    auto* root = GameObject::Create("root");
    auto* child = GameObject::Create("child", root->transform());
    child->transform()->SetLocalPosition({1, 2, 3});
    auto* outside = GameObject::Create("outside");
    auto* j = root->AddComponent<Journal>();
    // Points inside the tree to be copied, while j2 below points out of it. The copy has to treat
    // the two differently.
    j->other = child;
    auto* j2 = child->AddComponent<Journal>();
    j2->other = outside;

    GameObject* copy = Instantiate(root);
    ASSERT_NE(copy, nullptr);
    auto* cj = copy->GetComponent<Journal>();
    ASSERT_NE(cj, nullptr);
    ASSERT_EQ(copy->transform()->childCount(), 1);
    GameObject* copyChild = copy->transform()->GetChild(0)->gameObject();
    EXPECT_EQ(cj->other.Get(), copyChild) << "inner reference points into the copy";
    EXPECT_EQ(copyChild->GetComponent<Journal>()->other.Get(), outside) << "outer reference kept";
    EXPECT_EQ(copyChild->transform()->localPosition(), Vec3(1, 2, 3));
}

// A reference to an object destroyed since, whose number an object of the tree now has, stays
// none in the copy; copies made while the tree is copied keep their own references.
TEST_F(LifecycleTest, InstantiateRemapsOnlyLiveReferencesIntoTheTree) {
    auto* root = GameObject::Create("root");
    auto* j = root->AddComponent<Journal>();
    auto gone = std::make_unique<GameObject>("gone");
    j->other = gone.get();
    // A copy of the handle, kept so that its slot number can still be read once the object is
    // gone.
    const Handle<GameObject> stale = j->other;
    // Must come before the child is created, so that the slot is free to be taken.
    gone.reset();
    auto* child = GameObject::Create("child", root->transform());
    // The rest of the test depends on this reuse. Without it, a remap that looked at the number
    // alone would pass unnoticed.
    ASSERT_EQ(child->Slot(), stale.slot) << "the child took the destroyed object's number";

    auto* nest = child->AddComponent<Nest>();
    nest->other = root;
    nest->inner = std::make_unique<GameObject>("inner");
    auto innerChild = std::make_unique<GameObject>("innerChild");
    auto* innerJournal = nest->inner->AddComponent<Journal>();
    // Set while innerChild still owns the object, as the pointer is empty after the move below.
    innerJournal->other = innerChild.get();
    // The inner tree is linked by hand: the parent pointer first, then ownership goes into the
    // parent's list of children.
    SceneAccess::SetParentPointer(*innerChild, nest->inner.get());
    SceneAccess::Children(*nest->inner).push_back(std::move(innerChild));

    GameObject* copy = Instantiate(root);
    ASSERT_NE(copy, nullptr);
    // The stale handle has the same slot as the child, which is being copied. Matching by slot
    // alone would make it point at the copied child.
    EXPECT_EQ(copy->GetComponent<Journal>()->other.Get(), nullptr);
    GameObject* copyChild = copy->transform()->GetChild(0)->gameObject();
    auto* copyNest = copyChild->GetComponent<Nest>();
    ASSERT_NE(copyNest, nullptr);
    // This reference leads to the root of the outer tree, and must be remapped there even though a
    // nested clone ran in between.
    EXPECT_EQ(copyNest->other.Get(), copy);
    ASSERT_NE(copyNest->inner, nullptr);
    ASSERT_NE(copyNest->inner.get(), nest->inner.get());
    // The inner journal has to follow its own clone: its target is the child of the copied inner
    // tree, not the original innerChild.
    EXPECT_EQ(copyNest->inner->GetComponent<Journal>()->other.Get(),
              copyNest->inner->children().at(0).get());
}

TEST_F(LifecycleTest, InvokeByNameRunsInGameTime) {
    auto* j = GameObject::Create("a")->AddComponent<Journal>();
    world.Step(1 / 60.0);
    calls.clear();
    j->Invoke("Ping", 0.5f);
    Time::SetTimeScale(0);
    // A second passes at scale 0, twice the delay, and the call stays pending. After the scale is
    // back to 1, 0.6 s covers the 0.5 s delay once.
    testing::StepSeconds(world, 1.0);
    EXPECT_TRUE(std::find(calls.begin(), calls.end(), "j:Ping") == calls.end())
        << "time scale 0 holds it";
    Time::SetTimeScale(1);
    testing::StepSeconds(world, 0.6);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "j:Ping"), 1);
}

TEST_F(LifecycleTest, InvokeRepeatingUntilCancelled) {
    auto* j = GameObject::Create("a")->AddComponent<Journal>();
    world.Step(1 / 60.0);
    calls.clear();
    j->InvokeRepeating("Ping", 0.1f, 0.25f);
    testing::StepSeconds(world, 0.9);  // at 0.1, 0.35, 0.6, 0.85
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "j:Ping"), 4);
    EXPECT_TRUE(j->IsInvoking("Ping"));
    j->CancelInvoke("Ping");
    // Left running, the calls at 1.1, 1.35, 1.6 and 1.85 s would have fallen in this second, so a
    // count still at 4 shows the cancel worked.
    testing::StepSeconds(world, 1.0);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "j:Ping"), 4);
    testing::LogCapture logs;
    j->Invoke("NoSuchMethod", 0);
    EXPECT_TRUE(logs.Contains("has no method \"NoSuchMethod\""));
}

TEST_F(LifecycleTest, FindObjectsOfTypeSkipsInactiveUnlessAsked) {
    auto* a = GameObject::Create("a");
    a->AddComponent<Journal>();
    auto* b = GameObject::Create("b");
    b->AddComponent<Journal>();
    b->SetActive(false);
    EXPECT_EQ(FindObjectsOfType<Journal>().size(), 1u);
    EXPECT_EQ(FindObjectsOfType<Journal>(true).size(), 2u);
    EXPECT_EQ(FindObjectOfType<Journal>()->gameObject(), a);
    EXPECT_EQ(GameObject::Find("b"), nullptr) << "inactive objects are not found by name";
}

// Components with only some of the per-frame hooks, for the frame loop's passes.
std::vector<std::string>* g_steps = nullptr;
// Entries begin with the object's name, so several components of one class can be told apart.
void Note(const Component& c, const char* hook) {
    if (g_steps) g_steps->push_back(c.name() + ":" + hook);
}
class LateOnly : public Component {
    QV_COMPONENT(LateOnly)
public:
    void LateUpdate() override { Note(*this, "Late"); }
};
QV_REFLECT(LateOnly) {}
// Stops and starts others from its Update.
class Switcher : public Component {
    QV_COMPONENT(Switcher)
public:
    // Plain pointers with no ownership. Both may be null, and the test must keep the targets alive
    // while they are set.
    Component* stop = nullptr;
    Component* start = nullptr;
    void Update() override {
        Note(*this, "Update");
        if (stop) stop->SetEnabled(false);
        if (start) start->SetEnabled(true);
    }
    void LateUpdate() override { Note(*this, "Late"); }
};
QV_REFLECT(Switcher) {}
class FixedBase : public Component {
    QV_COMPONENT(FixedBase)
public:
    void FixedUpdate() override { Note(*this, "Fixed"); }
};
QV_REFLECT(FixedBase) {}
// Declares itself: its FixedUpdate is the base's, still one of its hooks.
class FixedHeir : public FixedBase {
    QV_COMPONENT(FixedHeir)
};
QV_REFLECT(FixedHeir) {}
// Does not declare itself: it has the base's type, and an Update the base has not.
class UndeclaredHeir : public LateOnly {
public:
    // Has to be called although the class shares LateOnly's declared type: hooks cannot be looked
    // up by that type alone.
    void Update() override { Note(*this, "Update"); }
};

class StepPasses : public ::testing::Test {
protected:
    void SetUp() override { g_steps = &steps; }
    void TearDown() override { g_steps = nullptr; }
    template <class T>
    T* Add(const char* name) {
        return GameObject::Create(name)->AddComponent<T>();
    }
    // Clears the list before stepping, so each result holds one frame's calls and nothing from the
    // set-up.
    std::vector<std::string> Frame() {
        steps.clear();
        world.Step(0.02);  // one fixed step
        return steps;
    }
    std::vector<std::string> steps;
    World world;
};
using Calls = std::vector<std::string>;

TEST_F(StepPasses, EachPassCallsTheHooksAClassHasInTheOrderTheyStartedRunning) {
    Add<Switcher>("x");
    auto* y = Add<LateOnly>("y");
    auto* heir = Add<FixedHeir>("heir");
    Add<UndeclaredHeir>("undeclared");
    // Every object gets one pass before the next pass begins: fixed, update, late. Within a pass
    // the order is that of creation, and y is missing from the update pass because it has no such
    // hook.
    EXPECT_EQ(Frame(), (Calls{"heir:Fixed", "x:Update", "undeclared:Update", "x:Late", "y:Late",
                              "undeclared:Late"}));
    // Started again: last in every pass it has.
    y->SetEnabled(false);
    // Off and on again with no step between still counts as starting anew, so y moves behind
    // "undeclared".
    y->SetEnabled(true);
    EXPECT_EQ(Frame(), (Calls{"heir:Fixed", "x:Update", "undeclared:Update", "x:Late",
                              "undeclared:Late", "y:Late"}));
    // Once the passes closed their gaps, stopping one takes out that one and no other.
    y->SetEnabled(false);
    heir->SetEnabled(false);
    EXPECT_EQ(Frame(), (Calls{"x:Update", "undeclared:Update", "x:Late", "undeclared:Late"}));
}

TEST_F(StepPasses, OneStoppedEarlierInThePassIsSkippedAndOneStartedWaitsForTheNext) {
    auto* x = Add<Switcher>("x");
    auto* later = Add<Switcher>("later");
    auto* waiting = Add<LateOnly>("waiting");
    waiting->SetEnabled(false);
    // x runs first and switches "later" off before its turn, so it misses this frame's Update and
    // its LateUpdate as well.
    x->stop = later;
    x->start = waiting;
    // The late pass runs after the update pass: the one started in the update gets it.
    EXPECT_EQ(Frame(), (Calls{"x:Update", "x:Late", "waiting:Late"}));
    // Without this x would switch "later" off again in the next frame.
    x->stop = x->start = nullptr;
    later->SetEnabled(true);
    // "later" was started again after "waiting" was, so it now comes behind it in the late pass,
    // though it was created earlier.
    EXPECT_EQ(Frame(), (Calls{"x:Update", "later:Update", "x:Late", "waiting:Late", "later:Late"}));
}

// What one boot made and destroyed (out of order, as scenes come down) leaves the next boot its
// objects numbered in the order they are made; a handle from before finds none of them, and one
// to an object that lived on still finds it.
TEST(ObjectIdentity, RestartedIdentitiesNumberInTheOrderMadeAndOldHandlesFindNothingNew) {
    std::vector<std::unique_ptr<Object>> before;
    for (int i = 0; i < 6; ++i)
        before.push_back(std::make_unique<Object>());
    // Lives through the restart, so its slot must not be given to any of the new objects.
    auto survivor = std::make_unique<Object>();
    const Handle<Object> toSurvivor(survivor.get());
    std::vector<Handle<Object>> stale;
    for (auto& o : before)
        stale.emplace_back(o.get());
    // Freed in mixed order, with 2 last. Handing slots back in the order they were freed, or its
    // reverse, would give the new objects numbers that do not rise.
    for (int i : {3, 0, 5, 1, 4, 2})
        before[size_t(i)].reset();
    for (int i = 0; i < 3; ++i)
        Object passing;  // the last freed slot, used and freed again: a newer generation

    detail::RestartIdentities();
    std::vector<std::unique_ptr<Object>> after;
    // Eight are more than the six freed slots, so the rising order must also hold where numbering
    // goes on past them.
    for (int i = 0; i < 8; ++i)
        after.push_back(std::make_unique<Object>());
    for (size_t i = 1; i < after.size(); ++i)
        EXPECT_LT(after[i - 1]->InstanceId(), after[i]->InstanceId()) << i;
    // New objects may sit in the old slots by now, so an old handle must be told apart by more
    // than its slot number.
    for (const Handle<Object>& h : stale)
        EXPECT_EQ(h.Get(), nullptr);
    EXPECT_EQ(toSurvivor.Get(), survivor.get());
}

}  // namespace
}  // namespace qv
