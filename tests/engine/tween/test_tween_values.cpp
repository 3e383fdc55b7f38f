// What tweens write: values at sample times, exact end values, shortcuts of the transform.
#include <glm/gtc/epsilon.hpp>

#include "engine/tween/tween_system.h"
#include "tests/engine/tween/tween_fixture.h"

namespace qv::testing {
namespace {

using ValueTween = TweenTest;

// Checks the values tweens write, both to plain variables through lambdas and to transforms
// through the shortcuts for moving, turning, scaling, jumping and shaking. Each test sets a start
// state, makes a tween, steps 1/8 s frames and compares at chosen samples. End values are mostly
// compared exactly, while directions and arcs go through this tolerance macro. It evaluates its
// arguments again to print them on failure, so pass only expressions without side effects.
#define EXPECT_VEC3_NEAR(a, b, eps)                                                             \
    EXPECT_TRUE(glm::all(glm::epsilonEqual(Vec3(a), Vec3(b), float(eps))))                      \
        << "(" << (a).x << ", " << (a).y << ", " << (a).z << ") vs (" << (b).x << ", " << (b).y \
        << ", " << (b).z << ")"

TEST_F(ValueTween, MoveLandsExactlyOnItsEnd) {
    Transform* t = NewTransform();
    t->SetPosition({0.1f, 0.2f, 0.3f});
    // Ends chosen so that start + (end - start) would round away from them.
    const Vec3 end{0.7f, -3.3f, 5.1f};
    // 0.375 s is three frames: two leave it on the way, the third must write the given end itself
    // rather than a sum that rounds.
    Tweens::Move(t, end, 0.375f).SetEase(Ease::InOutQuad);
    Step(2);
    EXPECT_NE(t->position(), end);
    Step();
    EXPECT_EQ(t->position(), end);
    EXPECT_EQ(Tweens::ActiveCount(), 0) << "killed once complete";
}

TEST_F(ValueTween, FirstFrameAdvancesTweensMadeBeforeTheTweenStep) {
    float v = 0;
    Tweens::To([&] { return v; }, [&](float x) { v = x; }, 8.f, 1.f).SetEase(Ease::Linear);
    // At 8 units per second one frame is worth 1, so a tween made before the step gets that whole
    // frame and doesn't lose it as a warm-up.
    Step();
    EXPECT_FLOAT_EQ(v, 1.f);
    Step(3);
    EXPECT_FLOAT_EQ(v, 4.f);
}

TEST_F(ValueTween, EveryValueTypeInterpolates) {
    Vec2 v2{0, 0};
    Vec3 v3{0, 0, 0};
    Color c = Colors::Black;
    Tweens::To([&] { return v2; }, [&](Vec2 x) { v2 = x; }, Vec2(4, -8), 1.f).SetEase(Ease::Linear);
    Tweens::To([&] { return v3; }, [&](Vec3 x) { v3 = x; }, Vec3(8, 0, -4), 1.f)
        .SetEase(Ease::Linear);
    Tweens::To([&] { return c; }, [&](Color x) { c = x; }, Color(1, 0.5f, 0, 0), 1.f)
        .SetEase(Ease::Linear);
    Step(4);
    EXPECT_EQ(v2, Vec2(2, -4));
    EXPECT_EQ(v3, Vec3(4, 0, -2));
    // Alpha is interpolated like the other channels, from 1 to 0. Every halfway value here is
    // exact in binary, which allows plain equality.
    EXPECT_EQ(c, Color(0.5f, 0.25f, 0, 0.5f));
    Step(4);
    EXPECT_EQ(c, Color(1, 0.5f, 0, 0));
}

TEST_F(ValueTween, StartValueIsReadWhenTheTweenStartsNotWhenMade) {
    float v = 0;
    Tweens::To([&] { return v; }, [&](float x) { v = x; }, 10.f, 0.5f)
        .SetEase(Ease::Linear)
        .SetDelay(0.25f);
    v = 6;  // moved by something else during the delay
    Step(2);
    EXPECT_FLOAT_EQ(v, 6.f);
    Step();
    // The start is 6, so the remaining 4 units take 4 frames and the first one gives 7. A start of
    // 0 read at creation would give 2.5.
    EXPECT_FLOAT_EQ(v, 7.f);
}

TEST_F(ValueTween, RelativeEndIsAnOffset) {
    Transform* t = NewTransform();
    t->SetPosition({1, 2, 3});
    // The end becomes (1,2,3) + (0,0,5). Without SetRelative the same call would move to (0,0,5).
    Tweens::Move(t, {0, 0, 5}, 0.5f).SetRelative();
    Step(4);
    EXPECT_EQ(t->position(), Vec3(1, 2, 8));
}

TEST_F(ValueTween, FromJumpsToTheEndAtOnceAndComesBack) {
    Transform* t = NewTransform();
    t->SetLocalScale({1, 1, 1});
    // From swaps the ends: the given 0 becomes the start and the scale of 1 found on the transform
    // becomes the end.
    Tweens::Scale(t, 0.f, 0.5f).From().SetEase(Ease::Linear);
    EXPECT_EQ(t->localScale(), Vec3(0)) << "applied when From is called";
    Step(2);
    EXPECT_EQ(t->localScale(), Vec3(0.5f));
    Step(2);
    EXPECT_EQ(t->localScale(), Vec3(1));
}

TEST_F(ValueTween, FromWithRelativeStartsAtTheOffset) {
    float v = 3;
    // From has already written 2 when SetRelative follows, so the start has to be worked out and
    // written again as 3 + 2 = 5, before any step. The end remains the original 3.
    Tweens::To([&] { return v; }, [&](float x) { v = x; }, 2.f, 0.5f).From().SetRelative();
    EXPECT_FLOAT_EQ(v, 5.f);
    Step(4);
    EXPECT_FLOAT_EQ(v, 3.f);
}

TEST_F(ValueTween, SingleAxisMovesLeaveTheOtherAxes) {
    Transform* parent = NewTransform("parent");
    parent->SetPosition({10, 0, 0});
    Transform* t = GameObject::Create("child", parent)->transform();
    t->SetLocalPosition({1, 2, 3});
    Tweens::MoveY(t, 7.f, 0.25f);
    // Both tweens run on one transform in the same frames, so each may write only its own axis;
    // writing the whole vector would undo the other's work. The parent is offset on x only, which
    // is why world y and z equal the local ones and x is 10 + 1.
    Tweens::LocalMoveZ(t, -1.f, 0.25f);
    Step(2);
    EXPECT_EQ(t->position(), Vec3(11, 7, -1));
}

TEST_F(ValueTween, LocalMoveIsRelativeToTheParent) {
    Transform* parent = NewTransform("parent");
    parent->SetPosition({0, 5, 0});
    Transform* t = GameObject::Create("child", parent)->transform();
    Tweens::LocalMove(t, {1, 0, 0}, 0.25f);
    Step(2);
    EXPECT_EQ(t->localPosition(), Vec3(1, 0, 0));
    EXPECT_VEC3_NEAR(t->position(), Vec3(1, 5, 0), 1e-6f);
}

TEST_F(ValueTween, RotateBeyond360SpinsThroughTheEulerAngles) {
    Transform* t = NewTransform();
    // 0 and 720 degrees are the same orientation, so an interpolation along the shortest arc would
    // not move at all. Here the angle itself grows by 90 degrees per frame.
    Tweens::Rotate(t, {0, 720, 0}, 1.f, RotateMode::FastBeyond360).SetEase(Ease::Linear);
    // Quarter samples of two full turns: 180, 360, 540 degrees about y.
    Step(2);
    EXPECT_VEC3_NEAR(t->forward(), Vec3(0, 0, -1), 1e-5f);
    Step();
    EXPECT_VEC3_NEAR(t->forward(), Vec3(-1, 0, 0), 1e-5f) << "270 degrees";
    Step();
    EXPECT_VEC3_NEAR(t->forward(), Vec3(0, 0, 1), 1e-5f);
    Step();
    EXPECT_VEC3_NEAR(t->forward(), Vec3(1, 0, 0), 1e-5f) << "450 degrees: still turning";
    Step(3);
    EXPECT_VEC3_NEAR(t->forward(), Vec3(0, 0, 1), 1e-5f);
    EXPECT_FALSE(Tweens::IsTweening(t));
}

TEST_F(ValueTween, FastRotateTakesTheShortWay) {
    Transform* t = NewTransform();
    t->SetEulerAngles({0, 350, 0});
    Tweens::Rotate(t, {0, 10, 0}, 1.f).SetEase(Ease::Linear);
    Step(4);
    // Halfway along the 20 degree arc through 0, not the 340 degree one through 180.
    EXPECT_VEC3_NEAR(t->forward(), Vec3(0, 0, 1), 1e-5f);
    Step(4);
    EXPECT_NEAR(t->eulerAngles().y, 10.f, 1e-3f);
}

TEST_F(ValueTween, LocalRotateTurnsUnderTheParent) {
    Transform* parent = NewTransform("parent");
    parent->SetEulerAngles({0, 90, 0});
    Transform* t = GameObject::Create("child", parent)->transform();
    Tweens::LocalRotate(t, {0, 90, 0}, 0.25f);
    Step(2);
    EXPECT_NEAR(t->localEulerAngles().y, 90.f, 1e-3f);
    // The parent's 90 degrees and the local 90 add up to 180, which turns forward to -z.
    EXPECT_VEC3_NEAR(t->forward(), Vec3(0, 0, -1), 1e-5f);
}

TEST_F(ValueTween, UniformScale) {
    Transform* t = NewTransform();
    Tweens::Scale(t, 3.f, 0.25f);
    Step(2);
    EXPECT_EQ(t->localScale(), Vec3(3));
}

TEST_F(ValueTween, JumpArcsOverTheStraightTrack) {
    Transform* t = NewTransform();
    t->SetPosition({0, 1, 0});
    // The arguments after the end are height, number of hops and duration. Each hop lasts 4
    // frames, with its peak at frames 2 and 6 and its landing at 4 and 8. At frame 1 the hop is a
    // quarter done: 2 x 4 x 0.25 x 0.75 = 1.5 above a track height of 1.25.
    Tweens::Jump(t, {4, 3, 8}, 2.f, 2, 1.f).SetEase(Ease::Linear);
    struct Sample {
        int frames;  // cumulative
        Vec3 expected;
    };
    // Ground track straight from (0,1,0) to (4,3,8); each of the two hops peaks 2 above it.
    const Sample samples[] = {
        {1, {0.5f, 1.25f + 2 * 4 * 0.25f * 0.75f, 1}},
        {2, {1, 1.5f + 2, 2}},
        {4, {2, 2, 4}},
        {6, {3, 2.5f + 2, 6}},
        {8, {4, 3, 8}},
    };
    int done = 0;
    for (const Sample& s : samples) {
        // Samples hold frame totals, so only the difference is stepped; they must be listed in
        // rising order.
        Step(s.frames - done);
        done = s.frames;
        EXPECT_VEC3_NEAR(t->position(), s.expected, 1e-5f) << "after " << done << " frames";
    }
    EXPECT_EQ(t->position(), Vec3(4, 3, 8)) << "lands exactly";
}

TEST_F(ValueTween, PunchAndShakeEndWhereTheyStarted) {
    Transform* t = NewTransform();
    t->SetLocalPosition({1, 2, 3});
    t->SetLocalScale({2, 2, 2});
    Tweens::PunchScale(t, {0.5f, 0.5f, 0.5f}, 0.5f, 3);
    Tweens::ShakePosition(t, {1, 1, 0}, 0.5f);
    Step();
    EXPECT_NE(t->localScale(), Vec3(2));
    EXPECT_NE(t->localPosition(), Vec3(1, 2, 3));
    EXPECT_EQ(t->localPosition().z, 3.f) << "no strength on z";
    // The fourth frame ends both effects. The comparisons after it are exact, so no trace of the
    // oscillation may remain in the transform.
    Step(3);
    EXPECT_EQ(t->localScale(), Vec3(2));
    EXPECT_EQ(t->localPosition(), Vec3(1, 2, 3));
}

TEST_F(ValueTween, CustomEaseShapesTheProgress) {
    float v = 0;
    Tweens::Value(0, 10, 1.f, [&](float x) { v = x; }).SetEase([](float t) { return t * t * t; });
    Step(4);
    // Halfway, the curve gives 0.5 x 0.5 x 0.5 = 0.125, which is 1.25 of 10.
    EXPECT_FLOAT_EQ(v, 1.25f);
}

TEST_F(ValueTween, ColourTweenOfAnObjectDiesWithIt) {
    // The pattern the UI and renderer use: a colour getter/setter on a component's field.
    struct Tint {
        Color color = Colors::White;
    };
    GameObject* go = GameObject::Create("image");
    // The lambdas share ownership of the colour, so it stays writable after the object is gone.
    // Only the link made by SetTarget can end this tween.
    auto tint = std::make_shared<Tint>();
    int sets = 0;
    Tween fade = Tweens::To([tint] { return tint->color; },
                            [tint, &sets](Color c) {
                                tint->color = c;
                                ++sets;
                            },
                            Colors::Clear, 1.f)
                     .SetTarget(go);
    Step(2);
    EXPECT_LT(tint->color.a, 1.f);
    EXPECT_TRUE(Tweens::IsTweening(go));
    Destroy(go);
    Step();  // destroyed at the end of this frame
    // Counted after the frame that destroys the object, because the setter may still run during
    // that frame.
    const int setsBefore = sets;
    Step();
    EXPECT_EQ(sets, setsBefore);
    EXPECT_FALSE(fade.IsActive());
}

TEST_F(ValueTween, ZeroDurationJumpsToTheEndOnTheFirstStep) {
    float v = 0;
    int completes = 0;
    Tweens::To([&] { return v; }, [&](float x) { v = x; }, 5.f, 0.f).OnComplete([&] {
        ++completes;
    });
    // With no duration, progress can't come from dividing elapsed time by it; a single step must
    // both write the end and complete.
    Step();
    EXPECT_EQ(v, 5.f);
    EXPECT_EQ(completes, 1);
}

}  // namespace
}  // namespace qv::testing
