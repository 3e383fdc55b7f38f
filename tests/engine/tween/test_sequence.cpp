// Sequences: where appended, joined and inserted items land on the timeline, callbacks, and
// options that act on the whole timeline.
#include "tests/engine/tween/tween_fixture.h"
#include "tests/testing/harness.h"

namespace qv::testing {
namespace {

// The expected numbers below rest on a Step() of 0.125 s: a ramp of 0.5 s moves by 1 each frame
// and one of 0.25 s by 2. These values are exact in binary, which is why the tests can compare
// floats with ==.
class SequenceTest : public TweenTest {
protected:
    // 0 -> 4, linear, writing into `v`.
    Tween Ramp(float& v, float duration) {
        // Both lambdas hold `v` by reference, so the float must outlive the tween.
        return Tweens::To([&v] { return v; }, [&v](float x) { v = x; }, 4.f, duration)
            .SetEase(Ease::Linear);
    }
    // The frame number is read when the callback runs, not when it is made, so "callback@6" means
    // it fired during frame 6.
    std::function<void()> Note(std::string what) {
        return [this, what] { log.push_back(what + "@" + std::to_string(Time::frameCount())); };
    }
};

TEST_F(SequenceTest, AppendJoinIntervalAndCallbackTiming) {
    float a = 0, b = 0, c = 0;
    qv::Sequence s = Tweens::Sequence()
                         .Append(Ramp(a, 0.5f))
                         .Join(Ramp(b, 0.25f))
                         .AppendInterval(0.25f)
                         .AppendCallback(Note("callback"))
                         .Append(Ramp(c, 0.25f))
                         .OnComplete(Note("complete"));
    // The ramp on a fills 0 to 0.5 s and the joined one on b starts with it, adding no length. The
    // interval runs to 0.75 s, where the callback sits, and the last ramp ends at 1 s.
    EXPECT_EQ(s.Duration(), 1.f);
    struct Frame {
        float a, b, c;
    };
    // One row for each frame. The callback at 0.75 s falls on frame 6, and c first moves on frame
    // 7.
    const Frame frames[] = {{1, 2, 0}, {2, 4, 0}, {3, 4, 0}, {4, 4, 0},
                            {4, 4, 0}, {4, 4, 0}, {4, 4, 2}, {4, 4, 4}};
    for (const Frame& f : frames) {
        Step();
        EXPECT_EQ(a, f.a) << "frame " << Time::frameCount();
        EXPECT_EQ(b, f.b) << "frame " << Time::frameCount();
        EXPECT_EQ(c, f.c) << "frame " << Time::frameCount();
    }
    EXPECT_EQ(log, (std::vector<std::string>{"callback@6", "complete@8"}));
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(Tweens::ActiveCount(), 0) << "children die with their sequence";
}

TEST_F(SequenceTest, EachStepStartsWhereThePreviousOneLeftTheObject) {
    Transform* t = NewTransform();
    Tweens::Sequence()
        .Append(Tweens::Move(t, {4, 0, 0}, 0.25f).SetEase(Ease::Linear))
        .Append(Tweens::Move(t, {4, 0, 4}, 0.25f).SetEase(Ease::Linear))
        .Append(Tweens::Move(t, {0, 0, 0}, 0.25f).SetEase(Ease::Linear));
    // At 0.375 s the second move is halfway from (4,0,0) to (4,0,4). Had it taken its start when
    // it was built, it would have set out from the origin and x would be 2 here.
    Step(3);
    EXPECT_EQ(t->position(), Vec3(4, 0, 2));
    Step(3);
    EXPECT_EQ(t->position(), Vec3(0, 0, 0));
}

TEST_F(SequenceTest, InsertPlacesByTimeWhateverTheOrderOfCalls) {
    float a = 0;
    Tweens::Sequence()
        .InsertCallback(0.5f, Note("late"))
        .Insert(0.25f, Ramp(a, 0.25f).OnStart(Note("start")))
        .InsertCallback(0, Note("first"))
        .AppendCallback(Note("end"));
    // Frame 2 reaches 0.25 s exactly, and that is enough to start the inserted ramp. "late" and
    // "end" share the time 0.5 s, since the append goes to the end of the timeline, and they fire
    // in the order they were added.
    Step(5);
    EXPECT_EQ(a, 4.f);
    EXPECT_EQ(log, (std::vector<std::string>{"first@1", "start@2", "late@4", "end@4"}));
}

TEST_F(SequenceTest, RestartLoopsRewindTheChildrenAndRefireCallbacks) {
    Transform* t = NewTransform();
    t->SetPosition({1, 0, 0});
    int completes = 0;
    Tweens::Sequence()
        .AppendCallback(Note("pass"))
        .Append(Tweens::MoveX(t, 3.f, 0.25f).SetEase(Ease::Linear))
        .Append(Tweens::MoveZ(t, 2.f, 0.25f).SetEase(Ease::Linear))
        .SetLoops(2, LoopType::Restart)
        .OnComplete([&] { ++completes; });
    std::vector<Vec3> seen;
    for (int i = 0; i < 9; ++i) {
        Step();
        seen.push_back(t->position());
    }
    // A pass lasts 0.5 s, or four frames. Frame 4 lands on the wrap and shows the start of the
    // second pass, (1,0,0), not the end of the first, (3,0,2); the end pose shows on frame 8 and
    // then stays. Both x and z must be rewound, though different children drive them.
    const std::vector<Vec3> expected = {{2, 0, 0}, {3, 0, 0}, {3, 0, 1}, {1, 0, 0}, {2, 0, 0},
                                        {3, 0, 0}, {3, 0, 1}, {3, 0, 2}, {3, 0, 2}};
    EXPECT_EQ(seen, expected);
    // The second "pass" belongs to frame 4 too, as the wrap and the callback at time 0 happen in
    // the same step.
    EXPECT_EQ(log, (std::vector<std::string>{"pass@1", "pass@4"}));
    EXPECT_EQ(completes, 1);
}

TEST_F(SequenceTest, YoyoPlaysTheTimelineBackwards) {
    float a = 0, b = 0;
    Tweens::Sequence().Append(Ramp(a, 0.25f)).Append(Ramp(b, 0.25f)).SetLoops(2, LoopType::Yoyo);
    std::vector<std::pair<float, float>> seen;
    for (int i = 0; i < 8; ++i) {
        Step();
        seen.emplace_back(a, b);
    }
    // The way back undoes the children in reverse order: b returns to 0 over frames 5 and 6 before
    // a starts to fall.
    const std::vector<std::pair<float, float>> expected = {{2, 0}, {4, 0}, {4, 2}, {4, 4},
                                                           {4, 2}, {4, 0}, {2, 0}, {0, 0}};
    EXPECT_EQ(seen, expected);
}

TEST_F(SequenceTest, EaseAppliesToTheWholeTimeline) {
    float a = 0;
    Tweens::Sequence().Append(Ramp(a, 1.f)).SetEase(Ease::InQuad);
    // Four frames are half of the 1 s timeline. InQuad turns 0.5 into 0.25, and the linear child
    // at a quarter of its way to 4 gives 1.
    Step(4);
    EXPECT_EQ(a, 1.f) << "half the time, a quarter of the way";
    Step(4);
    EXPECT_EQ(a, 4.f);
}

TEST_F(SequenceTest, DelayAndRealTime) {
    float a = 0;
    Tweens::Sequence().Append(Ramp(a, 0.5f)).SetDelay(0.25f).SetUpdate(true);
    Time::SetTimeScale(0);
    // With the time scale at 0, only a sequence on real time can move. Of the 0.375 s that pass,
    // the delay takes 0.25 s, which leaves 0.125 s of a 0.5 s ramp.
    Step(3);
    EXPECT_EQ(a, 1.f);
}

TEST_F(SequenceTest, ChildCallbacksFireAsTheTimelineReachesThem) {
    float a = 0, b = 0;
    Tweens::Sequence()
        .Append(Ramp(a, 0.25f).OnStart(Note("a start")).OnComplete(Note("a done")))
        .Append(
            Ramp(b, 0.25f).SetDelay(0.125f).OnStart(Note("b start")).OnComplete(Note("b done")));
    // The child's own delay takes up room on the timeline: b is appended at 0.25 s, starts at
    // 0.375 s on frame 3 and ends at 0.625 s on frame 5.
    Step(5);
    EXPECT_EQ(log, (std::vector<std::string>{"a start@1", "a done@2", "b start@3", "b done@5"}));
}

TEST_F(SequenceTest, CompleteAndKill) {
    float a = 0, b = 0;
    // The handle is kept so that the test can see the child die along with its sequence.
    Tween first = Ramp(a, 0.5f);
    qv::Sequence s = Tweens::Sequence()
                         .Append(first)
                         .AppendCallback(Note("callback"))
                         .Append(Ramp(b, 0.5f))
                         .SetLoops(3, LoopType::Restart)
                         .OnComplete(Note("complete"));
    Step();
    s.Complete();
    EXPECT_EQ(a, 4.f);
    EXPECT_EQ(b, 4.f);
    // The rest of this pass and the last pass play out; the pass between is skipped.
    EXPECT_EQ(log, (std::vector<std::string>{"callback@1", "callback@1", "complete@1"}));
    EXPECT_FALSE(first.IsActive());

    log.clear();
    // The second half reuses the floats, so they go back to 0 before new ramps read them as start
    // values.
    a = b = 0;
    qv::Sequence k =
        Tweens::Sequence().Append(Ramp(a, 0.5f)).Append(Ramp(b, 0.5f)).OnComplete(Note("complete"));
    Step();
    // Unlike Complete, Kill leaves the values where they are: a keeps its one frame of movement, b
    // has not started, and OnComplete does not fire.
    k.Kill();
    Step(10);
    EXPECT_EQ(a, 1.f);
    EXPECT_EQ(b, 0.f);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(SequenceTest, ChildControlsBelongToTheSequence) {
    float a = 0;
    Tween child = Ramp(a, 1.f);
    Tweens::Sequence().Append(child);
    // Neither call has an effect while the sequence owns the child. After two frames, 0.25 s of
    // the 1 s ramp, a is at 1: it was neither held at 0 nor sent to 4.
    child.Pause();
    child.Complete();
    Step(2);
    EXPECT_EQ(a, 1.f) << "the sequence drives it, not its own handle";
    child.Kill();
    Step();
    EXPECT_EQ(a, 1.f) << "a child killed on its own drops out of the timeline";
}

TEST_F(SequenceTest, ABrokenChildDoesNotStopTheRest) {
    GameObject* go = GameObject::Create("doomed");
    float a = 0;
    Tweens::Sequence()
        .Append(Tweens::Scale(go->transform(), 3.f, 0.5f))
        .Join(Ramp(a, 0.5f))
        .Append(Tweens::Move(go->transform(), {1, 1, 1}, 0.25f).OnStart(Note("dead start")))
        .AppendCallback(Note("end"));
    Step();
    Destroy(go);
    // The dead move keeps its 0.25 s slot, so "end" still comes at 0.75 s, on frame 6. Its OnStart
    // is not called, because its object is gone by the time its turn comes.
    Step(5);
    EXPECT_EQ(a, 4.f);
    EXPECT_EQ(log, (std::vector<std::string>{"end@6"})) << "nothing of the destroyed object";
}

TEST_F(SequenceTest, RefusesItemsOnceStartedAndTweensAlreadyRunning) {
    // This captures the engine's messages, while the fixture's `log` holds the notes left by
    // callbacks; the test needs both.
    LogCapture logs;
    float a = 0, b = 0;
    Tween running = Ramp(a, 1.f);
    Step();
    // The refused tween takes up no time, so the next append starts at 0 and the length is that of
    // b alone.
    qv::Sequence s = Tweens::Sequence().Append(running).Append(Ramp(b, 0.25f));
    EXPECT_EQ(s.Duration(), 0.25f) << "a running tween cannot join";
    Step();
    // The step above has started the sequence. From here on both calls leave the timeline as it is
    // and a message is logged instead.
    s.AppendInterval(5).AppendCallback(Note("late"));
    EXPECT_EQ(s.Duration(), 0.25f);
    EXPECT_TRUE(logs.Contains("before it starts"));
    Step(4);
    EXPECT_TRUE(log.empty());
}

TEST_F(SequenceTest, SequencesNest) {
    float a = 0, b = 0;
    // On the outer timeline the inner sequence takes up both of its passes, 2 * 0.25 s, so b
    // starts at 0.5 s and first moves on frame 5.
    qv::Sequence inner = Tweens::Sequence().Append(Ramp(a, 0.25f)).SetLoops(2, LoopType::Yoyo);
    Tweens::Sequence().Append(inner).Append(Ramp(b, 0.25f));
    std::vector<std::pair<float, float>> seen;
    for (int i = 0; i < 6; ++i) {
        Step();
        seen.emplace_back(a, b);
    }
    const std::vector<std::pair<float, float>> expected = {{2, 0}, {4, 0}, {2, 0},
                                                           {0, 0}, {0, 2}, {0, 4}};
    EXPECT_EQ(seen, expected);
}

TEST_F(SequenceTest, CallbackThatKillsItsSequence) {
    float a = 0;
    // Declared before it is built because the callback holds it by reference; by the time the
    // callback runs, inside Step, the handle has been assigned.
    qv::Sequence s;
    s = Tweens::Sequence()
            .AppendCallback([&] { s.Kill(); })
            .Append(Ramp(a, 0.5f))
            .OnKill(Note("killed"));
    Step(4);
    // The kill takes effect within the same step: the ramp after the callback does not write its
    // first value.
    EXPECT_EQ(a, 0.f);
    EXPECT_EQ(log, (std::vector<std::string>{"killed@1"}));
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(SequenceTest, PlainChildrenShowWhatChildrenWithHooksShow) {
    // A child with no callbacks is shown by a shorter way than one with an update hook, and a
    // sequence of one such child by a shorter way than one with a hook of its own; all must
    // leave the same bits on the object, at pass ends, loop wraps, the end of a delay, an eased
    // timeline turning back and a child that waits for its turn.
    struct Case {
        const char* name;
        // Makes a new tween on each call, since each of the three objects compared needs one of
        // its own.
        std::function<Tween(Transform*)> child;
        int loops;  // the sequence's
        LoopType loopType;
        Ease ease;
        float before = 0;  // an interval ahead of the child
    };
    const Case cases[] = {
        {"spin",
         [](Transform* t) {
             return Tweens::LocalRotate(t, {0, 360, 0}, 0.5f, RotateMode::FastBeyond360)
                 .SetEase(Ease::Linear);
         },
         -1, LoopType::Restart, Ease::Linear},
        {"yoyo child in a yoyo",
         [](Transform* t) {
             return Tweens::LocalMoveY(t, 2, 0.3f)
                 .SetEase(Ease::InOutQuad)
                 .SetLoops(2, LoopType::Yoyo);
         },
         -1, LoopType::Yoyo, Ease::OutBack},
        {"incremental after a delay",
         [](Transform* t) {
             return Tweens::Scale(t, 1.5f, 0.2f)
                 .SetLoops(3, LoopType::Incremental)
                 .SetDelay(0.1f)
                 .SetEase(Ease::OutCubic);
         },
         2, LoopType::Restart, Ease::InSine},
        {"ends on its child's end",
         [](Transform* t) { return Tweens::LocalMoveX(t, 3, 0.25f).SetEase(Ease::Linear); }, 1,
         LoopType::Restart, Ease::Linear},
        {"spin on a timeline that overshoots and turns back",
         [](Transform* t) {
             return Tweens::LocalRotate(t, {0, 360, 90}, 0.6f, RotateMode::FastBeyond360)
                 .SetEase(Ease::InOutSine);
         },
         -1, LoopType::Restart, Ease::InOutElastic},
        {"after an interval",
         [](Transform* t) { return Tweens::LocalMoveZ(t, -2, 0.3f).SetEase(Ease::OutQuad); }, 3,
         LoopType::Yoyo, Ease::Linear, 0.25f},
    };
    // Builds the same timeline for each variant, so the hook added by the caller is the one
    // difference between them.
    auto sequence = [](const Case& c, Tween child) {
        Sequence s = Tweens::Sequence();
        if (c.before > 0) s.AppendInterval(c.before);
        return s.Append(child).SetLoops(c.loops, c.loopType).SetEase(c.ease);
    };
    for (const Case& c : cases) {
        Transform* plain = NewTransform("plain");
        Transform* hooked = NewTransform("hooked");
        Transform* walked = NewTransform("walked");
        // The empty hooks do nothing except pick the way each child is shown: none at all, one on
        // the child, and one on the sequence.
        sequence(c, c.child(plain));
        sequence(c, c.child(hooked).OnUpdate([] {}));
        sequence(c, c.child(walked)).OnUpdate([] {});
        for (int frame = 0; frame < 60; ++frame) {
            // A step of 0.07 s does not divide most of the durations, so wraps fall inside a
            // frame: a 0.5 s spin is at 0.49 s on frame 7 and 0.06 s into its next pass on frame
            // 8. Sixty frames make 4.2 s, long enough for the cases with a finite loop count to
            // end.
            world.Step(0.07);
            for (Transform* other : {hooked, walked}) {
                ASSERT_EQ(plain->localPosition(), other->localPosition())
                    << c.name << " " << other->gameObject()->name << " " << frame;
                ASSERT_EQ(plain->localRotation(), other->localRotation())
                    << c.name << " " << other->gameObject()->name << " " << frame;
                ASSERT_EQ(plain->localScale(), other->localScale())
                    << c.name << " " << other->gameObject()->name << " " << frame;
                // Sequences that end must also end on the same frame, not just show the same pose.
                ASSERT_EQ(Tweens::IsTweening(plain), Tweens::IsTweening(other))
                    << c.name << " " << other->gameObject()->name << " " << frame;
            }
        }
    }
}

// A spinning piece turned on behalf of another object (its owner is the target): when the piece
// goes and the owner stays, its turn is dropped and the sequence plays on, the short way and the
// general way alike.
TEST_F(SequenceTest, AChildWhoseTurnedObjectGoesIsDroppedWhileItsOwnerStays) {
    for (bool hooked : {false, true}) {
        SCOPED_TRACE(hooked ? "sequence with a hook" : "plain sequence");
        Transform* owner = NewTransform("owner");
        Transform* turned = NewTransform("turned");
        Sequence s =
            Tweens::Sequence()
                .Append(Tweens::LocalRotate(turned, {0, 360, 0}, 0.5f, RotateMode::FastBeyond360)
                            .SetTarget(owner))
                .SetLoops(-1, LoopType::Restart)
                .SetTarget(owner);
        if (hooked) s.OnUpdate([] {});
        Step();
        Step();
        // Halfway through its 0.5 s turn the piece is away from its rest pose, which shows that
        // the tween turned it and not just its owner.
        EXPECT_NE(turned->localRotation(), Quat(1, 0, 0, 0));
        const Quat ownerPose = owner->localRotation();
        Destroy(turned->gameObject());
        // Four more frames carry the timeline from 0.25 s to 0.75 s, past a loop wrap, where a
        // dropped child could wrongly come back.
        for (int i = 0; i < 4; ++i)
            Step();
        EXPECT_TRUE(s.IsActive());
        EXPECT_EQ(Tweens::ActiveCount(), 1) << "the turn went, its sequence stayed";
        EXPECT_EQ(owner->localRotation(), ownerPose) << "the owner is not turned instead";
        // The sequence is endless, so it must be ended here or the next round would count it as
        // well.
        s.Kill();
        Destroy(owner->gameObject());
        Step();
    }
}

}  // namespace
}  // namespace qv::testing
