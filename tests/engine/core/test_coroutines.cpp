/*
 * Drives coroutines started on a component through a stepped World and reads what they logged.
 * Each coroutine pushes a word after a wait is over, so a log shows how far it got, and the tests
 * check both words that must be there and words that must not yet be. The first segment runs
 * inside StartCoroutine, and later ones run while the world is stepped. The last part uses a
 * condition with owning captures to check that a finished wait gives them back.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "engine/core/reflection_json.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "tests/testing/harness.h"

namespace qv {
namespace {

class Stepper : public Component {
    QV_COMPONENT(Stepper)
public:
    std::vector<std::string> log;
    // Goes through four kinds of wait in a row, with one log entry after each. A test can stop
    // anywhere in the chain and tell from the last entry which wait is pending.
    Coroutine Waits(WaitForSeconds game, WaitForSecondsRealtime real) {
        log.push_back("begin");
        co_await NextFrame{};
        log.push_back("next frame");
        co_await WaitFrames{3};
        log.push_back("three frames");
        co_await game;
        log.push_back("game seconds");
        co_await real;
        log.push_back("real seconds");
    }
    Coroutine Until(const bool* flag) {
        co_await WaitUntil{[flag] { return *flag; }};
        log.push_back("condition");
    }
    Coroutine Child() {
        co_await WaitFrames{2};
        log.push_back("child done");
    }
    Coroutine Parent() {
        // The parent waits on the handle of the child it starts, so its own entry can only follow
        // the child's end.
        co_await StartCoroutine(Child());
        log.push_back("parent after child");
    }
    Coroutine StopsItself() {
        log.push_back("once");
        // Called from inside the running coroutine: the code goes on to the next co_await, and
        // must not be resumed from there.
        StopAllCoroutines();
        co_await NextFrame{};
        log.push_back("never");
    }
};
QV_REFLECT(Stepper) {}

bool Has(const std::vector<std::string>& log, const std::string& what) {
    return std::find(log.begin(), log.end(), what) != log.end();
}

class CoroutineTest : public ::testing::Test {
protected:
    World world;
    Stepper* s = GameObject::Create("s")->AddComponent<Stepper>();
};

TEST_F(CoroutineTest, FirstSegmentRunsAtOnceThenEachWaitInTurn) {
    s->StartCoroutine(s->Waits({0.5f}, {0.25f}));
    EXPECT_EQ(s->log, (std::vector<std::string>{"begin"}));
    world.Step(1 / 60.0);
    EXPECT_TRUE(Has(s->log, "next frame"));
    // The step before ended NextFrame and began WaitFrames{3}. Two more frames are one short, and
    // the third, below, completes it.
    testing::StepFrames(world, 2);
    EXPECT_FALSE(Has(s->log, "three frames"));
    world.Step(1 / 60.0);
    EXPECT_TRUE(Has(s->log, "three frames"));
    // 0.45 s is short of the 0.5 s of game time asked for; the 0.1 s after it brings the total to
    // about 0.55 s.
    testing::StepSeconds(world, 0.45);
    EXPECT_FALSE(Has(s->log, "game seconds"));
    testing::StepSeconds(world, 0.1);
    EXPECT_TRUE(Has(s->log, "game seconds"));
    testing::StepSeconds(world, 0.3);
    EXPECT_TRUE(Has(s->log, "real seconds"));
}

TEST_F(CoroutineTest, TimeScaleZeroHoldsGameTimeWaitsButNotRealTimeOnes) {
    s->StartCoroutine(s->Waits({0.1f}, {0.1f}));
    // One frame ends NextFrame and three end WaitFrames, which leaves the fifth to count toward
    // the 0.1 s.
    testing::StepFrames(world, 5);  // past the frame waits, now waiting 0.1 s of game time
    Time::SetTimeScale(0);
    testing::StepSeconds(world, 2);
    EXPECT_FALSE(Has(s->log, "game seconds")) << "game time stands still";
    Time::SetTimeScale(1);
    testing::StepSeconds(world, 0.2);
    EXPECT_TRUE(Has(s->log, "game seconds"));
    Time::SetTimeScale(0);
    testing::StepSeconds(world, 0.2);
    EXPECT_TRUE(Has(s->log, "real seconds")) << "real-time waits ignore the time scale";
}

TEST_F(CoroutineTest, ConditionAndChildCoroutines) {
    bool flag = false;
    s->StartCoroutine(s->Until(&flag));
    s->StartCoroutine(s->Parent());
    testing::StepFrames(world, 5);
    EXPECT_FALSE(Has(s->log, "condition"));
    EXPECT_TRUE(Has(s->log, "child done"));
    EXPECT_TRUE(Has(s->log, "parent after child"));
    // The coroutine holds a pointer to this local, so the change is seen when the condition is
    // next tested, during the step below.
    flag = true;
    world.Step(1 / 60.0);
    EXPECT_TRUE(Has(s->log, "condition"));
}

// A stopped owner never resumes its coroutines: disabled, deactivated or destroyed.
TEST_F(CoroutineTest, StoppedWithTheirOwner) {
    struct Case {
        const char* name;
        std::function<void(Stepper*)> stop;
    };
    const Case cases[] = {
        {"disabled", [](Stepper* c) { c->SetEnabled(false); }},
        {"deactivated", [](Stepper* c) { c->gameObject()->SetActive(false); }},
        {"destroyed", [](Stepper* c) { Destroy(c->gameObject()); }},
        {"stopped by itself", [](Stepper* c) { c->StartCoroutine(c->StopsItself()); }},
    };
    for (const Case& c : cases) {
        Stepper* owner = GameObject::Create(c.name)->AddComponent<Stepper>();
        // The owner pointer dangles after the steps in the destroyed case, so what follows goes
        // through this handle.
        Handle<Stepper> h(owner);
        owner->StartCoroutine(owner->Waits({0.05f}, {0.05f}));
        c.stop(owner);
        testing::StepSeconds(world, 0.5);
        // Empty in the destroyed case, which then has no log to read; that case checks that
        // stepping on after the owner is gone does no harm.
        if (h) {
            // "begin" is logged before the stop and is expected. "next frame" would show that a
            // stopped coroutine was resumed.
            EXPECT_FALSE(Has(h->log, "next frame")) << c.name;
            EXPECT_FALSE(Has(h->log, "never")) << c.name;
        }
    }
}

TEST_F(CoroutineTest, StartingOnAnInactiveComponentDoesNothing) {
    testing::LogCapture logs;
    s->SetEnabled(false);
    CoroutineHandle h = s->StartCoroutine(s->Waits({0}, {0}));
    // The handle is empty and the log too: not even the first segment runs, unlike on an active
    // component.
    EXPECT_FALSE(h);
    EXPECT_TRUE(s->log.empty());
    EXPECT_TRUE(logs.Contains("not active"));
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

class BigWaiter : public Component {
    QV_COMPONENT(BigWaiter)
public:
    int resumed = 0;
    // Both parameters are taken by value so that they live in the coroutine's own frame, across
    // the wait.
    Coroutine WaitOnHeavyCondition(std::shared_ptr<int> counter, std::string label) {
        // A condition too large for std::function's inline storage, holding owning captures:
        // named, as the awaitable's comment asks.
        std::array<double, 8> pad{};
        auto ready = [counter, label, pad] {
            return *counter >= 3 && !label.empty() && pad[0] == 0;
        };
        co_await WaitUntil{ready};
        ++resumed;
    }
};
QV_REFLECT(BigWaiter) {}

TEST(CoroutineConditions, HeavyCapturingConditionsAreKeptAndFreedOnce) {
    World world;
    auto* w = GameObject::Create("w")->AddComponent<BigWaiter>();
    auto counter = std::make_shared<int>(0);
    w->StartCoroutine(w->WaitOnHeavyCondition(counter, "label"));
    // The counter reads 1, 2, 3, 4, 5 before the five steps. The condition first holds at 3, and
    // the two steps after that must not resume the coroutine again.
    for (int i = 0; i < 5; ++i) {
        ++*counter;
        world.Step(1 / 60.0);
    }
    EXPECT_EQ(w->resumed, 1);
    // The parameter, the lambda and the awaitable each shared the counter while waiting. A count
    // of 1 leaves just the local here, and the world is still alive, so the release came from the
    // coroutine's end.
    EXPECT_EQ(counter.use_count(), 1) << "the condition released its captures";
}

}  // namespace
}  // namespace qv
