// When tweens move: loops, delays, time scale, and changes made from inside callbacks.
#include "tests/engine/tween/tween_fixture.h"

namespace qv::testing {
namespace {

using TweenTiming = TweenTest;

// Steps tweens in frames of 1/8 s and checks on which frame values move and callbacks run. Tests
// build tweens over local variables through getter and setter lambdas, advance the world with Step
// and compare the locals afterwards. Since 0.125 is exact in binary, most results are compared
// with plain equality. The later tests change the set of tweens from inside callbacks, while an
// update is still walking through it.
struct LoopCase {
    const char* name;
    LoopType type;
    int loops;
    std::vector<float> expected;  // value after each 1/8 s frame
};

// A pass takes 4 frames, so frame 4 falls on the border of two passes. Restart already shows the
// next pass's 0 there, while Yoyo shows its turning point, 4. Only the last pass of Restart shows
// the end value, at frame 12. Each finite case has one extra frame to prove that the value then
// stays put.
TEST_F(TweenTiming, LoopsAtSampleTimes) {
    // 0 -> 4 over 0.5 s, linear: +1 per frame within a pass.
    const LoopCase cases[] = {
        {"restart", LoopType::Restart, 3, {1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 4, 4}},
        {"yoyo", LoopType::Yoyo, 3, {1, 2, 3, 4, 3, 2, 1, 0, 1, 2, 3, 4, 4}},
        {"yoyo even", LoopType::Yoyo, 2, {1, 2, 3, 4, 3, 2, 1, 0, 0}},
        {"incremental", LoopType::Incremental, 2, {1, 2, 3, 4, 5, 6, 7, 8, 8}},
        {"endless yoyo", LoopType::Yoyo, -1, {1, 2, 3, 4, 3, 2, 1, 0, 1, 2, 3, 4, 3, 2}},
    };
    for (const LoopCase& c : cases) {
        // The tween reads its start from the getter, so each case needs a fresh zero.
        float v = 0;
        int completes = 0;
        Tween tw = Tweens::To([&] { return v; }, [&](float x) { v = x; }, 4.f, 0.5f)
                       .SetEase(Ease::Linear)
                       .SetLoops(c.loops, c.type)
                       .OnComplete([&] { ++completes; });
        std::vector<float> seen;
        for (size_t i = 0; i < c.expected.size(); ++i) {
            Step();
            seen.push_back(v);
        }
        EXPECT_EQ(seen, c.expected) << c.name;
        EXPECT_EQ(completes, c.loops < 0 ? 0 : 1) << c.name << ": once, after the last pass";
        EXPECT_EQ(tw.IsActive(), c.loops < 0) << c.name;
        // The endless case is still running and its lambdas refer to this iteration's locals, so
        // it must go before they do.
        Tweens::KillAll();
    }
}

TEST_F(TweenTiming, DelayAppliesOnceBeforeTheFirstPass) {
    float v = 0;
    int starts = 0;
    Tweens::To([&] { return v; }, [&](float x) { v = x; }, 2.f, 0.25f)
        .SetEase(Ease::Linear)
        .SetDelay(0.25f)
        .SetLoops(2, LoopType::Restart)
        .OnStart([&] { ++starts; });
    std::vector<float> seen;
    for (int i = 0; i < 7; ++i) {
        Step();
        seen.push_back(v);
    }
    // Two frames of delay, then passes of two frames: 1, border (0), 1, end (2), and a last frame
    // at rest. A delay repeated for the second pass would put more zeros after the fourth entry.
    EXPECT_EQ(seen, (std::vector<float>{0, 0, 1, 0, 1, 2, 2}));
    EXPECT_EQ(starts, 1);
}

TEST_F(TweenTiming, DelayRemainderCarriesIntoTheFirstStep) {
    float v = 0;
    Tweens::To([&] { return v; }, [&](float x) { v = x; }, 8.f, 1.f)
        .SetEase(Ease::Linear)
        .SetDelay(0.0625f);
    Step();
    // The delay uses 0.0625 s of the 0.125 s frame; the other 0.0625 s at 8 units per second gives
    // 0.5. Dropping the remainder would leave 0.
    EXPECT_FLOAT_EQ(v, 0.5f);
}

TEST_F(TweenTiming, TimeScaleZeroFreezesGameTimeButNotRealTime) {
    float game = 0, real = 0;
    Tweens::To([&] { return game; }, [&](float x) { game = x; }, 4.f, 0.5f).SetEase(Ease::Linear);
    Tweens::To([&] { return real; }, [&](float x) { real = x; }, 4.f, 0.5f)
        .SetEase(Ease::Linear)
        .SetUpdate(true);
    Step();
    Time::SetTimeScale(0);
    Step(2);
    EXPECT_EQ(game, 1.f);
    EXPECT_EQ(real, 3.f);
    Time::SetTimeScale(0.5f);
    // Game time gains 2 x 0.0625 s, which is one more unit. The real-time tween reaches 4 on the
    // first of these frames and stays there.
    Step(2);
    EXPECT_EQ(game, 2.f) << "half speed";
    EXPECT_EQ(real, 4.f);
}

TEST_F(TweenTiming, DelayedCallRunsOnceAfterItsTime) {
    int calls = 0, realCalls = 0;
    Tweens::DelayedCall(0.375f, [&] { ++calls; });
    // The last argument puts this call on real time, so it fires while the time scale is 0.
    Tweens::DelayedCall(
        0.25f, [&] { ++realCalls; }, true);
    Time::SetTimeScale(0);
    Step(2);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(realCalls, 1);
    Time::SetTimeScale(1);
    // The frozen frames counted for nothing, so this reaches only 0.25 s of the 0.375 s; the third
    // frame makes the call.
    Step(2);
    EXPECT_EQ(calls, 0);
    Step();
    EXPECT_EQ(calls, 1);
    Step(4);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTiming, TweenStartedFromACallbackFirstMovesNextFrame) {
    float a = 0, b = 0;
    // Declared outside the callback so that the handle can still be checked after the step that
    // fills it.
    Tween second;
    Tweens::To([&] { return a; }, [&](float x) { a = x; }, 1.f, 0.125f).OnComplete([&] {
        second =
            Tweens::To([&] { return b; }, [&](float x) { b = x; }, 4.f, 0.5f).SetEase(Ease::Linear);
    });
    Step();
    EXPECT_EQ(a, 1.f);
    EXPECT_TRUE(second.IsActive());
    EXPECT_EQ(b, 0.f) << "not stepped in the update that made it";
    Step();
    EXPECT_EQ(b, 1.f);
}

TEST_F(TweenTiming, TweenReusingAFreedSlotDuringTheUpdateWaits) {
    // The first tween completes and frees its slot; the callback of a later one reuses it.
    float a = 0, b = 0, c = 0;
    Tweens::To([&] { return a; }, [&](float x) { a = x; }, 1.f, 0.125f);
    Tweens::To([&] { return b; }, [&](float x) { b = x; }, 1.f, 0.125f).OnComplete([&] {
        Tweens::To([&] { return c; }, [&](float x) { c = x; }, 4.f, 0.5f).SetEase(Ease::Linear);
    });
    Step();
    EXPECT_EQ(c, 0.f);
    // The new tween gets a whole frame here, 8 units per second x 0.125 s = 1, so the wait lasts
    // one update only.
    Step();
    EXPECT_EQ(c, 1.f);
}

TEST_F(TweenTiming, CallbacksMayKillThemselvesAndOthers) {
    float a = 0, b = 0, c = 0;
    int updatesA = 0, killsB = 0;
    // The callback captures these handles by reference and first runs in Step, by which time all
    // three are assigned.
    Tween ta, tb, tc;
    ta = Tweens::To([&] { return a; }, [&](float x) { a = x; }, 1.f, 1.f).OnUpdate([&] {
        ++updatesA;
        ta.Kill();  // itself, from its own OnUpdate
        tb.Kill();  // one later in the pool
    });
    tb = Tweens::To([&] { return b; }, [&](float x) { b = x; }, 1.f, 1.f).OnKill([&] { ++killsB; });
    tc = Tweens::To([&] { return c; }, [&](float x) { c = x; }, 1.f, 1.f);
    Step(3);
    EXPECT_EQ(updatesA, 1);
    EXPECT_EQ(killsB, 1);
    EXPECT_EQ(b, 0.f) << "killed before its turn";
    EXPECT_GT(c, 0.f) << "the rest keep running";
    EXPECT_FALSE(ta.IsActive());
    EXPECT_FALSE(tb.IsActive());
    EXPECT_EQ(Tweens::ActiveCount(), 1);
}

TEST_F(TweenTiming, CallbackReplacingItselfIsSafe) {
    float v = 0;
    int first = 0, second = 0;
    Tween t;
    t = Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1.f, 1.f).OnUpdate([&] {
        ++first;
        // Replaces the callback while that same callback is running. The new one takes over on the
        // next frame, so three steps give 1 and 2.
        t.OnUpdate([&] { ++second; });
    });
    Step(3);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
}

TEST_F(TweenTiming, KillAllFromACallbackStopsTheRestOfTheUpdate) {
    std::vector<float> values(5, 0.f);
    for (size_t i = 0; i < values.size(); ++i) {
        Tween tw = Tweens::To([&values, i] { return values[i]; },
                              [&values, i](float x) { values[i] = x; }, 1.f, 1.f);
        // The value is written before OnUpdate runs, so tween 1 still moves in this frame; tweens
        // 2 to 4 come later and must not.
        if (i == 1) tw.OnUpdate([] { Tweens::KillAll(); });
    }
    Step();
    EXPECT_GT(values[0], 0.f);
    EXPECT_GT(values[1], 0.f);
    for (size_t i = 2; i < values.size(); ++i)
        EXPECT_EQ(values[i], 0.f) << i;
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

}  // namespace
}  // namespace qv::testing
