// Kill, Complete, pause and restart, targets, and handles that outlive their tweens.
#include "engine/tween/tween_system.h"
#include "tests/engine/tween/tween_fixture.h"
#include "tests/testing/harness.h"

namespace qv::testing {
namespace {

class TweenControl : public TweenTest {
protected:
    // A 0 -> 10 linear tween over 1 s that journals its callbacks.
    Tween Journaled(float& v) {
        // Linear from 0 to 10 over 1 s is 1.25 for each 0.125 s frame, the unit behind the values
        // expected below.
        return Tweens::To([&v] { return v; }, [&v](float x) { v = x; }, 10.f, 1.f)
            .SetEase(Ease::Linear)
            .OnStart([this] { log.push_back("start"); })
            .OnComplete([this] { log.push_back("complete"); })
            .OnKill([this] { log.push_back("kill"); });
    }
};

struct EndCase {
    const char* name;
    void (*end)(Tween&);
    float value;
    // The callbacks expected, in order. A completed tween reports "complete" before "kill"; a
    // plain kill skips "complete".
    std::vector<std::string> calls;
};

TEST_F(TweenControl, WaysToEndATween) {
    const EndCase cases[] = {
        {"Kill", [](Tween& t) { t.Kill(); }, 2.5f, {"start", "kill"}},
        {"Kill(true)", [](Tween& t) { t.Kill(true); }, 10.f, {"start", "complete", "kill"}},
        {"Complete", [](Tween& t) { t.Complete(); }, 10.f, {"start", "complete", "kill"}},
        {"Tweens::KillAll", [](Tween&) { Tweens::KillAll(); }, 2.5f, {"start", "kill"}},
    };
    for (const EndCase& c : cases) {
        float v = 0;
        log.clear();
        Tween t = Journaled(v);
        Step(2);
        c.end(t);
        EXPECT_FALSE(t.IsActive()) << c.name;
        // One more step after the end shows that nothing writes the value or calls back any more.
        Step();
        EXPECT_EQ(v, c.value) << c.name;
        EXPECT_EQ(log, c.calls) << c.name;
    }
}

TEST_F(TweenControl, CompleteBeforeStartingStillStartsAndLandsOnTheEnd) {
    float v = 0;
    Tween t = Journaled(v).SetDelay(5).SetLoops(3, LoopType::Yoyo);
    // Completing skips the 5 s delay but still fires "start" first. Three yoyo passes run 0 to 10,
    // back to 0 and again to 10; an even count would end at 0.
    t.Complete();
    EXPECT_EQ(v, 10.f) << "three yoyo passes end at the far end";
    EXPECT_EQ(log, (std::vector<std::string>{"start", "complete", "kill"}));
}

TEST_F(TweenControl, EndlessTweenCompletesAtTheEndOfItsPass) {
    // A 1 s pass is 8 frames: frame 13 is within the second pass, which a yoyo runs backwards.
    const struct {
        LoopType loop;
        int frames;
        float value;
    } cases[] = {
        {LoopType::Restart, 3, 10.f}, {LoopType::Restart, 13, 10.f}, {LoopType::Yoyo, 3, 10.f},
        {LoopType::Yoyo, 13, 0.f},    {LoopType::Yoyo, 21, 10.f},
    };
    for (const auto& c : cases) {
        float v = 0;
        int completes = 0;
        Tween t = Tweens::To([&] { return v; }, [&](float x) { v = x; }, 10.f, 1.f)
                      .SetLoops(-1, c.loop)
                      .OnComplete([&] { ++completes; });
        // An endless tween has no last pass, so Complete goes to the end of the current one: for
        // the yoyo, frame 13 is on the way back to 0 and frame 21, at 2.625 s, is on the third
        // pass, towards 10.
        Step(c.frames);
        t.Complete();
        EXPECT_EQ(v, c.value) << "yoyo " << (c.loop == LoopType::Yoyo) << ", frame " << c.frames;
        EXPECT_EQ(completes, 1);
    }
}

TEST_F(TweenControl, DeadHandlesAreHarmless) {
    float v = 0;
    Tween t = Journaled(v);
    t.Kill();
    // Drops the "kill" entry just made, so anything found in the log at the end came through the
    // dead handle.
    log.clear();
    t.SetEase(Ease::InQuad).SetLoops(3).Pause().Play().Restart().OnComplete([this] {
        log.push_back("late");
    });
    t.Complete();
    t.Kill(true);
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(t.IsPlaying());
    EXPECT_EQ(t.ElapsedPercentage(), 0.f);
    EXPECT_EQ(t.Duration(), 0.f);
    // A handle that was not given a tween must behave like one whose tween has died.
    Tween none;
    none.Kill();
    EXPECT_FALSE(none.IsActive());
    Step(10);
    EXPECT_TRUE(log.empty());
}

TEST_F(TweenControl, AStaleHandleDoesNotReachTheTweenInItsSlot) {
    float a = 0, b = 0;
    Tween old = Tweens::To([&] { return a; }, [&](float x) { a = x; }, 1.f, 1.f);
    old.Kill();
    // Made right after the kill, when the place of the old tween is free to be used again. The old
    // handle must not act on the new tween, nor compare equal to it.
    Tween fresh = Tweens::To([&] { return b; }, [&](float x) { b = x; }, 1.f, 1.f);
    old.Kill();
    old.Pause();
    EXPECT_TRUE(fresh.IsActive());
    EXPECT_TRUE(fresh.IsPlaying());
    EXPECT_FALSE(old == fresh);
}

TEST_F(TweenControl, PausePlayAndRestart) {
    float v = 0;
    Tween t = Journaled(v);
    Step(2);
    t.Pause();
    EXPECT_FALSE(t.IsPlaying());
    Step(2);
    EXPECT_EQ(v, 2.5f);
    t.Play();
    // Play goes on from 2.5, and the two paused frames do not count: three active frames give 3 *
    // 1.25 = 3.75, or 0.375 of the way.
    Step();
    EXPECT_EQ(v, 3.75f);
    EXPECT_FLOAT_EQ(t.ElapsedPercentage(), 0.375f);
    t.Restart();
    EXPECT_EQ(v, 0.f) << "back at the start value at once";
    Step();
    EXPECT_EQ(v, 1.25f);
    EXPECT_EQ(log, (std::vector<std::string>{"start"})) << "OnStart fires once";
}

TEST_F(TweenControl, WithoutAutoKillAFinishedTweenWaitsForRestart) {
    float v = 0;
    int completes = 0;
    Tween t = Tweens::To([&] { return v; }, [&](float x) { v = x; }, 10.f, 0.25f)
                  .SetAutoKill(false)
                  .OnComplete([&] { ++completes; });
    Step(4);
    EXPECT_TRUE(t.IsActive());
    EXPECT_FALSE(t.IsPlaying());
    EXPECT_EQ(v, 10.f);
    // Reset by hand so that the next check proves the restarted tween writes again; otherwise v
    // would still be 10 from the first run.
    v = 0;
    t.Restart();
    Step(2);
    EXPECT_EQ(v, 10.f);
    EXPECT_EQ(completes, 2);
}

TEST_F(TweenControl, QueriesReportDurationAndProgress) {
    float v = 0;
    Tween t = Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1.f, 0.5f)
                  .SetLoops(4, LoopType::Yoyo)
                  .SetDelay(1);
    // The total covers four passes of 0.5 s and leaves out the 1 s delay; passing false gives the
    // length of one pass.
    EXPECT_EQ(t.Duration(), 2.f);
    EXPECT_EQ(t.Duration(false), 0.5f);
    Step(8 + 5);  // delay, then one pass and a quarter
    // Five frames after the delay are 0.625 s: 0.3125 of the 2 s total, and 0.125 s or a quarter
    // into the second pass. Progress measures time, so it rises even though this pass runs
    // backwards.
    EXPECT_FLOAT_EQ(t.ElapsedPercentage(), 0.3125f);
    EXPECT_FLOAT_EQ(t.ElapsedPercentage(false), 0.25f);
    EXPECT_EQ(t.CompletedLoops(), 1);
}

TEST_F(TweenControl, KillByTargetCountsAndCompletes) {
    Transform* a = NewTransform("a");
    Transform* b = NewTransform("b");
    Tweens::Move(a, {1, 0, 0}, 1.f);
    Tweens::Scale(a, 2.f, 1.f);
    Tweens::Move(b, {0, 0, 9}, 1.f);
    float v = 0;
    Tweens::To([&] { return v; }, [&](float x) { v = x; }, 3.f, 1.f).SetTarget(a);
    EXPECT_TRUE(Tweens::IsTweening(a));
    // The value tween counts as the third because SetTarget tied it to `a`. No step has run yet,
    // so completing must start the tweens as well as finish them.
    EXPECT_EQ(Tweens::Kill(a, true), 3);
    EXPECT_FALSE(Tweens::IsTweening(a));
    EXPECT_EQ(a->position(), Vec3(1, 0, 0));
    EXPECT_EQ(a->localScale(), Vec3(2));
    EXPECT_EQ(v, 3.f);
    EXPECT_TRUE(Tweens::IsTweening(b));
    EXPECT_EQ(Tweens::Kill(b), 1);
    EXPECT_EQ(b->position(), Vec3(0)) << "not started, not completed";
    EXPECT_EQ(Tweens::Kill(nullptr), 0);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenControl, DestroyingTheTargetKillsItsTweensSilently) {
    GameObject* go = GameObject::Create("doomed");
    Transform* t = go->transform();
    Tween move = Tweens::Move(t, {0, 0, 10}, 1.f)
                     .OnComplete([this] { log.push_back("complete"); })
                     .OnKill([this] { log.push_back("kill"); })
                     .OnUpdate([this] { log.push_back("update"); });
    Tween delayed =
        Tweens::Scale(t, 2.f, 1.f).SetDelay(3).OnKill([this] { log.push_back("kill"); });
    // Paused when its object went (a spinning pickup pauses as its level unloads): it can never
    // play again and must not stay behind, level after level.
    Tween paused =
        Tweens::Rotate(t, {0, 360, 0}, 1.f).SetLoops(-1).OnKill([this] { log.push_back("kill"); });
    Step();
    paused.Pause();
    Destroy(go);
    Step();  // still alive during this frame: the tween steps once more
    // Forgets the "update" entries from the frames when the object was alive; from here on no
    // callback may run.
    log.clear();
    Step();
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(delayed.IsActive());
    EXPECT_FALSE(paused.IsActive());
    EXPECT_TRUE(log.empty());
    move.Complete();  // a handle to it is still harmless
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenControl, CompletingATweenWhoseTargetDiedDoesNotTouchIt) {
    GameObject* go = GameObject::Create("doomed");
    Tween move = Tweens::Move(go->transform(), {0, 0, 10}, 1.f).OnComplete([this] {
        log.push_back("complete");
    });
    Destroy(go);
    Step();  // gone at the end of this frame, before the next tween step
    // No tween step has run since the object went, so Complete itself has to notice the dead
    // target: it ends the tween without calling OnComplete.
    move.Complete();
    EXPECT_FALSE(move.IsActive());
    EXPECT_TRUE(log.empty());
}

TEST(TweenShutdown, WorldShutdownDropsTweensWithoutCallbacks) {
    // Declared outside the inner scope because the callback refers to it while the world is being
    // torn down.
    int kills = 0;
    {
        World world;
        Tweens::Value(0, 1, 5, [](float) {}).OnKill([&] { ++kills; });
        world.Step(0.125);
    }
    EXPECT_EQ(kills, 0);
}

TEST_F(TweenControl, NothingHappensWithoutAWorldSystemYet) {
    EXPECT_EQ(Tweens::ActiveCount(), 0);
    EXPECT_FALSE(Tweens::IsTweening(NewTransform()));
    EXPECT_EQ(Tweens::KillAll(), 0);
    EXPECT_EQ(world.GetSystem<TweenSystem>(), nullptr) << "queries add no system";
    // Creating the first tween is what adds the system to the world.
    Tweens::Value(0, 1, 1, [](float) {});
    EXPECT_NE(world.GetSystem<TweenSystem>(), nullptr);
}

TEST_F(TweenControl, NullTransformGivesADeadHandle) {
    LogCapture logs;
    // The refused call still returns a handle that can be chained, so SetEase needs no check; the
    // one sign of trouble is the logged message.
    Tween t = Tweens::Move(nullptr, {1, 2, 3}, 1.f).SetEase(Ease::InQuad);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(Tweens::ActiveCount(), 0);
    EXPECT_TRUE(logs.Contains("no transform"));
}

}  // namespace
}  // namespace qv::testing
