// Which element catches the pointer, and when a press becomes a click.
#include "engine/core/reflection_json.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_input.h"
#include "tests/engine/ui/ui_fixture.h"

namespace qv::testing {
namespace {

// Drives taps, drags and raw pointer input at overlapping buttons and checks which one is hit,
// which one is clicked and what state it shows. The fixture overlaps two buttons on one canvas and
// counts the clicks of each; most tests change something around them, send input at a fixed point
// and read the counters. Raw input goes in through Input::FeedPointer and is acted on by the next
// world.Step, so a test must step before it looks at the result. GroupChangeTest builds its own
// tree instead and follows a button's tint from frame to frame as canvas groups above it change.
class PointerTest : public UiTest {
protected:
    // Creation order matters: Upper is made after Lower, so it is the later sibling and wins where
    // they overlap. Across the centre line Lower covers -150 to 150 and Upper -50 to 250, which
    // puts -120 in Lower alone and 0 in both.
    PointerTest() {
        canvas = MakeCanvas();
        lower = MakeButton("Lower", canvas, {0, 0}, {300, 300}, &lowerClicks);
        upper = MakeButton("Upper", canvas, {100, 0}, {300, 300}, &upperClicks);
    }
    // Only the lower button is under this point; both are under the overlap point.
    const Vec2 lowerOnly = FromCentre({-120, 0});
    const Vec2 overlap = FromCentre({0, 0});
    Canvas* canvas;
    Button* lower;
    Button* upper;
    // MakeButton is given the addresses of these counters, so each click on a button shows up here
    // without a listener in the test.
    int lowerClicks = 0, upperClicks = 0;
};

TEST_F(PointerTest, TheLaterSiblingIsOnTop) {
    EXPECT_EQ(UiInput::Raycast(overlap).button, upper);
    EXPECT_EQ(UiInput::Raycast(lowerOnly).button, lower);
    Tap(overlap);
    EXPECT_EQ(upperClicks, 1);
    EXPECT_EQ(lowerClicks, 0);
    // Moving Upper to the front of the sibling list puts it underneath, so the same tap now
    // reaches Lower.
    upper->transform()->SetAsFirstSibling();
    Tap(overlap);
    EXPECT_EQ(lowerClicks, 1);
}

TEST_F(PointerTest, AHigherCanvasIsOnTopWhateverTheHierarchy) {
    Canvas* popup = MakeCanvas("Popup", 10);
    Canvas* back = MakeCanvas("Back", -10);
    int popupClicks = 0, backClicks = 0;
    // Ok covers -145 to -95 across, so the tap at -120 is inside both it and Lower. The popup's
    // order of 10 beats the main canvas's 0.
    MakeButton("Ok", popup, {-120, 0}, {50, 50}, &popupClicks);
    MakeButton("Behind", back, {100, 0}, {50, 50}, &backClicks);
    Tap(lowerOnly);
    Tap(overlap);
    EXPECT_EQ(popupClicks, 1);
    EXPECT_EQ(backClicks, 0);  // the main canvas at order 0 covers it
    EXPECT_EQ(upperClicks, 1);
}

// What happens to a tap on the overlap when the upper button or its image is changed.
struct Blocker {
    const char* what;
    // A plain function pointer, so the lambdas in the table cannot capture anything and must reach
    // all they change through the button.
    void (*change)(Button* upper);
    // Kept apart from the click counts because an element can stop the tap without being clicked:
    // a button that is not interactable gives true with 0 and 0, so Lower gets nothing either.
    bool upperCatches;  // the tap stops at the upper element
    int upperClicks, lowerClicks;
};

class BlockerTest : public PointerTest, public ::testing::WithParamInterface<Blocker> {};

TEST_P(BlockerTest, DecidesWhoGetsTheTap) {
    const Blocker& c = GetParam();
    SCOPED_TRACE(c.what);
    c.change(upper);
    Tap(overlap);
    EXPECT_EQ(upperClicks, c.upperClicks);
    EXPECT_EQ(lowerClicks, c.lowerClicks);
    // Compares the graphic that was hit, not the button, since the image of an unusable button
    // still catches the pointer.
    EXPECT_EQ(UiInput::Raycast(overlap).graphic == upper->GetComponent<Image>(), c.upperCatches);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BlockerTest,
    ::testing::Values(
        Blocker{"unchanged", [](Button*) {}, true, 1, 0},
        Blocker{"inactive object", [](Button* b) { b->gameObject()->SetActive(false); }, false, 0,
                1},
        Blocker{"inactive parent",
                [](Button* b) {
                    auto* holder = GameObject::Create("Holder", b->transform()->parent());
                    // Stretched over the canvas so that Upper keeps its place under the holder.
                    // The lost tap is then due to the inactive parent and not to a moved button.
                    holder->AddComponent<RectTransform>()->Stretch();
                    b->transform()->SetParent(holder->transform(), false);
                    holder->SetActive(false);
                },
                false, 0, 1},
        Blocker{"image disabled", [](Button* b) { b->GetComponent<Image>()->SetEnabled(false); },
                false, 0, 1},
        Blocker{"image not a raycast target",
                [](Button* b) { b->GetComponent<Image>()->raycastTarget = false; }, false, 0, 1},
        Blocker{"button not interactable", [](Button* b) { b->interactable = false; }, true, 0, 0},
        Blocker{"button component disabled", [](Button* b) { b->SetEnabled(false); }, true, 0, 0},
        Blocker{
            "group not interactable",
            [](Button* b) { b->gameObject()->AddComponent<CanvasGroup>()->interactable = false; },
            true, 0, 0},
        Blocker{
            "group lets the pointer through",
            [](Button* b) { b->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false; },
            false, 0, 1},
        Blocker{"group disabled",
                [](Button* b) {
                    auto* g = b->gameObject()->AddComponent<CanvasGroup>();
                    g->blocksRaycasts = false;
                    // A disabled group has no say, so its blocksRaycasts of false is ignored and
                    // Upper is clicked as if there were no group.
                    g->SetEnabled(false);
                },
                true, 1, 0}));

TEST_F(PointerTest, GroupsGateEverythingBelowThem) {
    auto* panel = MakeRect("Panel", canvas, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto* group = panel->gameObject()->AddComponent<CanvasGroup>();
    int clicks = 0;
    RectTransform* row = MakeBox("Row", panel, {0, 0}, {100, 100});
    // Placed 400 below the centre, clear of Lower and Upper, which reach only 150 down. Nothing
    // but Inner can catch a tap there, so a miss really means no UI under the point.
    Button* inner = MakeButton("Inner", row, {0, -400}, {100, 100}, &clicks);
    Vec2 at = UiInput::ScreenCenter(*inner->GetComponent<RectTransform>());

    group->interactable = false;
    EXPECT_FALSE(inner->IsInteractable());
    Tap(at);
    EXPECT_EQ(clicks, 0);
    // The group stops the click but not the hit: the pointer still counts as over the UI.
    EXPECT_TRUE(UiInput::IsPointerOverUi(at));

    // A group of its own that ignores the parents brings it back.
    auto* own = row->gameObject()->AddComponent<CanvasGroup>();
    // The row's group sits between the panel's group and the button, so it can cut off the shut
    // group above it.
    own->ignoreParentGroups = true;
    Tap(at);
    EXPECT_EQ(clicks, 1);

    // With the row's group heeding its parents again, the panel's blocksRaycasts of false reaches
    // Inner through it, and the point no longer counts as UI.
    own->ignoreParentGroups = false;
    group->interactable = true;
    group->blocksRaycasts = false;
    Tap(at);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(UiInput::IsPointerOverUi(at));
}

// Shuts a canvas group from its Update, before any button's LateUpdate in the same frame.
class GroupShutter : public Component {
    QV_COMPONENT(GroupShutter)
public:
    // Set by the test after the component is added; Update does nothing while it is null.
    CanvasGroup* group = nullptr;
    void Update() override {
        if (group) group->interactable = false;
    }
};
QV_REFLECT(GroupShutter) {}

// A button's groups are looked up again after the tree around it changes: each change comes
// after the button has shown its state for a frame, and shows in the next frame's tint.
struct GroupChange {
    const char* what;
    // Receives the button, which starts in a row inside Open, and two boxes under the same canvas:
    // Open has no group at first, Shut has one that is not interactable.
    void (*change)(Button* button, RectTransform* open, RectTransform* shut);
    bool interactable;
};

class GroupChangeTest : public UiTest, public ::testing::WithParamInterface<GroupChange> {};

// Runs one frame to settle the button in its normal state, applies the change, then allows exactly
// one more frame for both IsInteractable and the tint to follow.
TEST_P(GroupChangeTest, ShowsInTheNextFrame) {
    const GroupChange& c = GetParam();
    SCOPED_TRACE(c.what);
    Canvas* canvas = MakeCanvas();
    RectTransform* open = MakeBox("Open", canvas, {0, 0}, {500, 500});
    RectTransform* shut = MakeBox("Shut", canvas, {0, 0}, {500, 500});
    shut->gameObject()->AddComponent<CanvasGroup>()->interactable = false;
    Button* button =
        MakeButton("Button", MakeBox("Row", open, {0, 0}, {400, 400}), {0, 0}, {300, 300}, nullptr);
    // Without a fade the tint takes its final colour at once, so a single frame is enough to
    // compare it exactly.
    button->fadeDuration = 0;
    Graphic* graphic = button->targetGraphic.Get();
    world.Step(1 / 60.0);
    // Asserted before the change, so that a case expecting an unusable button cannot pass because
    // the button was never usable.
    ASSERT_TRUE(button->IsInteractable());
    ASSERT_EQ(graphic->tint, button->normalColor);

    c.change(button, open, shut);
    world.Step(1 / 60.0);
    EXPECT_EQ(button->IsInteractable(), c.interactable);
    EXPECT_EQ(graphic->tint, c.interactable ? button->normalColor : button->disabledColor);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GroupChangeTest,
    ::testing::Values(
        GroupChange{"a shut group added two levels up",
                    [](Button*, RectTransform* open, RectTransform*) {
                        open->gameObject()->AddComponent<CanvasGroup>()->interactable = false;
                    },
                    false},
        GroupChange{"moved under the shut group",
                    [](Button* b, RectTransform*, RectTransform* shut) {
                        b->transform()->SetParent(shut->transform(), false);
                    },
                    false},
        GroupChange{"moved back out from under the shut group",
                    [](Button* b, RectTransform* open, RectTransform* shut) {
                        b->transform()->SetParent(shut->transform(), false);
                        // Asking here makes the button work out its state under Shut, so the move
                        // back has to replace an answer already given. The result itself is not
                        // needed.
                        b->IsInteractable();
                        b->transform()->SetParent(open->transform(), false);
                    },
                    true},
        GroupChange{"a group above shut in the middle of the frame",
                    [](Button*, RectTransform* open, RectTransform*) {
                        auto* group = open->gameObject()->AddComponent<CanvasGroup>();
                        // The button spends a frame under the new group while it is still open.
                        // The shutter is added afterwards, so the group shuts during the Update of
                        // the test's own next frame.
                        World::Current()->Step(1 / 60.0);
                        open->gameObject()->AddComponent<GroupShutter>()->group = group;
                    },
                    false},
        GroupChange{"the shut group above it destroyed",
                    [](Button* b, RectTransform*, RectTransform* shut) {
                        b->transform()->SetParent(shut->transform(), false);
                        b->IsInteractable();
                        Destroy(shut->GetComponent<CanvasGroup>());
                        World::Current()->Step(1 / 60.0);  // gone at the end of this frame
                    },
                    true},
        GroupChange{"the first of two groups on an object above destroyed, the second shut",
                    [](Button*, RectTransform* open, RectTransform*) {
                        auto* first = open->gameObject()->AddComponent<CanvasGroup>();
                        // The second group is the shut one. Once the first is destroyed, the
                        // button must still find this one on the same object and stay unusable.
                        open->gameObject()->AddComponent<CanvasGroup>()->interactable = false;
                        World::Current()->Step(1 / 60.0);
                        Destroy(first);
                        World::Current()->Step(1 / 60.0);
                    },
                    false},
        GroupChange{"the shut group above it disabled",
                    [](Button* b, RectTransform*, RectTransform* shut) {
                        b->transform()->SetParent(shut->transform(), false);
                        b->IsInteractable();
                        shut->GetComponent<CanvasGroup>()->SetEnabled(false);
                    },
                    true}));

TEST_F(PointerTest, ALabelOnAButtonDoesNotStealTheTap) {
    // The label is as large as Upper and centred on it, so the tap falls within the text's
    // rectangle too.
    auto* label = MakeBox("Label", upper, {0, 0}, {300, 300})->gameObject()->AddComponent<Text>();
    label->text = "Play";
    Tap(overlap);
    EXPECT_EQ(upperClicks, 1);
    // An image child catches the pointer, and the tap goes to the button above it.
    MakeImage("Icon", upper, {0, 0}, {300, 300});
    Tap(overlap);
    EXPECT_EQ(upperClicks, 2);
}

TEST_F(PointerTest, AClickNeedsDownAndUpOnTheSameButton) {
    int downs = 0, ups = 0;
    upper->onPointerDown.AddListener([&] { ++downs; });
    upper->onPointerUp.AddListener([&] { ++ups; });

    // Pressed on Upper and released over Lower: Upper hears both the down and the up, yet neither
    // button is clicked.
    Drag(overlap, lowerOnly);
    EXPECT_EQ(upperClicks + lowerClicks, 0);
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 1);

    Drag(lowerOnly, overlap);
    EXPECT_EQ(upperClicks + lowerClicks, 0);

    // Leaving the button and coming back before the release still clicks.
    Input::FeedPointer(true, overlap);
    world.Step(1 / 60.0);
    EXPECT_EQ(UiInput::pressedButton(), upper);
    EXPECT_TRUE(upper->isPressed());
    // A point 700 above the centre is off both buttons, and the step lets the UI see the pointer
    // there before it returns.
    Input::FeedPointer(true, FromCentre({0, 700}));
    world.Step(1 / 60.0);
    Input::FeedPointer(true, overlap);
    world.Step(1 / 60.0);
    Input::FeedPointer(false, overlap);
    world.Step(1 / 60.0);
    EXPECT_EQ(upperClicks, 1);
    EXPECT_EQ(UiInput::pressedButton(), nullptr);

    // A press and release between two frames is still a click.
    Input::FeedPointer(true, overlap);
    // Fed before any step, so the one frame that follows has to handle both the press and the
    // release.
    Input::FeedPointer(false, overlap);
    world.Step(1 / 60.0);
    EXPECT_EQ(upperClicks, 2);
}

TEST_F(PointerTest, AButtonThatGoesAwayDuringThePressDoesNotClick) {
    Input::FeedPointer(true, overlap);
    world.Step(1 / 60.0);
    // The button is gone for one whole frame and back before the release. The click must still not
    // come, so being active at the release is not enough.
    upper->gameObject()->SetActive(false);
    world.Step(1 / 60.0);
    upper->gameObject()->SetActive(true);
    Input::FeedPointer(false, overlap);
    world.Step(1 / 60.0);
    EXPECT_EQ(upperClicks, 0);

    Input::FeedPointer(true, overlap);
    world.Step(1 / 60.0);
    // No step separates this from the release, so the button's state has to be checked when the
    // release is handled.
    upper->interactable = false;
    Input::FeedPointer(false, overlap);
    world.Step(1 / 60.0);
    EXPECT_EQ(upperClicks, 0);
}

TEST_F(PointerTest, RotatedButtonsAreHitByTheirShape) {
    RectTransform* rt = upper->GetComponent<RectTransform>();
    rt->transform()->SetLocalEulerAngles({0, 0, 45});
    Vec2 centre = UiInput::ScreenCenter(*rt);
    // Inside the unrotated square's corner, outside the diamond it turned into.
    Vec2 corner = centre + Vec2(140, 140);
    EXPECT_NE(UiInput::Raycast(corner).button, upper);
    // The diamond's tips lie 150 x 1.414, about 212, from the centre, so 200 straight up is inside
    // it although the unrotated square ended at 150. The corner point fails because 140 + 140 =
    // 280 is more than 212.
    EXPECT_EQ(UiInput::Raycast(centre + Vec2(0, 200)).button, upper);
}

TEST_F(PointerTest, PointerOverUiIsForGameCodeToIgnoreTouches) {
    Input::FeedPointer(true, overlap);
    world.Step(1 / 60.0);
    EXPECT_TRUE(UiInput::IsPointerOverUi());
    EXPECT_TRUE(UiInput::pressStartedOverUi());
    Input::FeedPointer(false, FromCentre({0, 800}));
    world.Step(1 / 60.0);
    EXPECT_FALSE(UiInput::IsPointerOverUi());
    // Once the frame with the release has run, the press no longer counts as started over the UI.
    EXPECT_FALSE(UiInput::pressStartedOverUi());
}

TEST_F(PointerTest, ClickingByNameRespectsTheButtonState) {
    int downs = 0;
    upper->onPointerDown.AddListener([&] { ++downs; });
    EXPECT_TRUE(UiInput::ClickButton("Canvas/Upper"));
    EXPECT_TRUE(ClickButton(upper->gameObject()));
    EXPECT_EQ(upperClicks, 2);
    // Clicking from code also raises the pointer-down event, once for each click.
    EXPECT_EQ(downs, 2);
    upper->interactable = false;
    EXPECT_FALSE(UiInput::Press(upper));
    EXPECT_FALSE(UiInput::ClickButton("Nowhere"));
    // The canvas object has no button of its own, and the usable Lower beneath it is not picked
    // instead.
    EXPECT_FALSE(ClickButton(canvas->gameObject()));
    EXPECT_EQ(upperClicks, 2);
}

TEST_F(PointerTest, APressTintsAndSqueezesTheButton) {
    upper->pressedScale = 0.9f;
    upper->fadeDuration = 0;
    Input::FeedPointer(true, overlap);
    world.Step(1 / 60.0);
    world.Step(1 / 60.0);
    Image* img = upper->GetComponent<Image>();
    EXPECT_EQ(img->tint, upper->pressedColor);
    // The squeeze is part of the on-screen rectangle: 300 x 0.9 = 270.
    EXPECT_NEAR(upper->GetComponent<RectTransform>()->ScreenRect().width, 270, 0.01f);
    Input::FeedPointer(false, overlap);
    world.Step(1 / 60.0);
    world.Step(1 / 60.0);
    EXPECT_EQ(img->tint, upper->normalColor);
    upper->interactable = false;
    world.Step(1 / 60.0);
    EXPECT_EQ(img->tint, upper->disabledColor);
}

}  // namespace
}  // namespace qv::testing
