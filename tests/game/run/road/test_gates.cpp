// Expression gates, the transformation gate and the transmuter.
#include "engine/core/input.h"
#include "engine/render/text_label_3d.h"
#include "game/level/group_element.h"
#include "game/run/gates/expression_gate.h"
#include "game/run/gates/trans_gate.h"
#include "game/run/gates/transmuter.h"
#include "tests/game/run/road/road_fixture.h"

namespace game {
namespace {

using testing::RoadTest;
using testing::Runner;

// The leading operator decides both answers, not the effect on a size. "*0" wipes a size out and
// still counts as harmless, while "-0" changes nothing and is harmful. In the caption "*" becomes
// "x" and "/" becomes ":".
TEST(ExpressionGateText, CaptionAndColourComeFromTheTextAlone) {
    struct Case {
        const char* calculation;
        const char* caption;
        bool harmful;
    } cases[] = {
        {"+20", "+20", false}, {"*2", "x2", false}, {"*0", "x0", false},
        {"/2", ":2", true},    {"-0", "-0", true},  {"*0+20", "x0+20", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.calculation);
        EXPECT_EQ(ExpressionGate::Caption(c.calculation), c.caption);
        EXPECT_EQ(ExpressionGate::IsHarmful(c.calculation), c.harmful);
    }
}

class GateTest : public RoadTest {
protected:
    // Makes a tall or a weight gate far behind the runner, at z -50, so that a test decides when
    // the gate is touched by calling OnTriggerEnter itself.
    template <class G>
    G* MakeGate(const std::string& calculation) {
        auto* go = qv::GameObject::Create("Gate");
        go->transform()->SetPosition({0, 0, -50});
        // The gate picks its colour and writes its caption on activation, and tests read both
        // without running a frame. The calculation, the panels and the label must therefore be in
        // place before SetActive(true).
        go->SetActive(false);
        auto* box = go->AddComponent<qv::BoxCollider>();
        box->SetTrigger(true);
        auto* gate = go->AddComponent<G>();
        gate->calculation = calculation;
        gate->red = qv::GameObject::Create("Red", go->transform());
        gate->blue = qv::GameObject::Create("Blue", go->transform());
        gate->calculationTextMesh =
            qv::GameObject::Create("Label", go->transform())->AddComponent<qv::TextLabel3D>();
        go->SetActive(true);
        return gate;
    }
};

// A gate acts on a touch even when its arithmetic changes nothing: tall stays 0.3, yet the gate is
// spent and the harmful sound plays.
TEST_F(GateTest, MinusZeroIsRedAndPunchesWithoutChangingTheValue) {
    Runner r = MakeRunner(0.3f, 0.2f);
    auto* gate = MakeGate<TallGate>("-0");
    EXPECT_TRUE(gate->red->activeSelf());
    EXPECT_FALSE(gate->blue->activeSelf());
    EXPECT_EQ(gate->calculationTextMesh->text, "-0");
    gate->OnTriggerEnter(r.capsule);
    EXPECT_FLOAT_EQ(r.body->Tall, 0.3f);
    EXPECT_FALSE(gate->gameObject()->activeSelf()) << "spent";
    EXPECT_TRUE(Played("punch"));
    EXPECT_FALSE(Played("bubble"));
    EXPECT_EQ(TaskUnits(4), 0) << "a harmful gate counts no task";
}

TEST_F(GateTest, TimesZeroIsBlueCountsATaskAndLeavesZero) {
    struct Case {
        bool tall;
        int taskType;
    } cases[] = {{true, 4}, {false, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tall);
        // The records outlast a case, so without this the second gate could pass on the sound of
        // the first.
        tasks.clear();
        sounds.clear();
        Runner r = MakeRunner(0.4f, 0.5f);
        // The two gate classes are siblings, so one branch needs the cast to give the conditional
        // expression a common type.
        ExpressionGate* gate = c.tall ? static_cast<ExpressionGate*>(MakeGate<TallGate>("*0"))
                                      : MakeGate<WeightGate>("*0");
        EXPECT_TRUE(gate->blue->activeSelf());
        EXPECT_EQ(gate->calculationTextMesh->text, "x0");
        gate->OnTriggerEnter(r.capsule);
        EXPECT_FLOAT_EQ(c.tall ? r.body->Tall : r.body->Weight, 0);
        // One size may reach zero while the other still holds something, here 0.5. Below zero, or
        // zero in both, is death.
        EXPECT_FALSE(r.body->Dead()) << "zero is alive";
        EXPECT_TRUE(Played("bubble"));
        EXPECT_EQ(TaskUnits(c.taskType), 1);
        EXPECT_NE(std::find(effects.begin(), effects.end(), "UpgradeEffect"), effects.end());
    }
}

TEST_F(GateTest, OnASeamTheBodyTakesTheGateItsMiddleIsOverWhicheverTouchComesFirst) {
    // A row of two 3-unit gates edge to edge, the seam at x 0, away from where the runner is
    // made (the contacts are handed over in the order given).
    struct Case {
        // The gates cover x -3 to 0 and 0 to 3. At -0.3 the left one gives 0.2 + 0.2 = 0.4, and at
        // 0.3 the right one gives 0.2 - 0.15 = 0.05. Exactly on the seam the left gate wins, so
        // the result doesn't hang on contact order.
        float x;
        bool leftHeardFirst;
        float tall;
    } cases[] = {
        {-0.3f, true, 0.4f},  {-0.3f, false, 0.4f}, {0.3f, true, 0.05f},
        {0.3f, false, 0.05f}, {0.f, true, 0.4f},    {0.f, false, 0.4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "x " << c.x << " left first " << c.leftHeardFirst);
        auto* row = qv::GameObject::Create("Row");
        row->transform()->SetPosition({0, 0, -50});
        row->AddComponent<GroupElement>();
        TallGate* gates[2] = {MakeGate<TallGate>("+20"), MakeGate<TallGate>("-15")};
        for (int i = 0; i < 2; ++i) {
            qv::GameObject* g = gates[i]->gameObject();
            // The local position is set right after parenting, so the gates line up with the row
            // at z -50 whatever position MakeGate gave them.
            g->transform()->SetParent(row->transform(), false);
            g->transform()->SetLocalPosition({i == 0 ? -1.5f : 1.5f, 0, 0});
            g->GetComponent<qv::BoxCollider>()->SetSize({3, 3.4f, 0.6f});
        }
        Runner r = MakeRunner();
        r.root->transform()->SetPosition({c.x, 0, -50});
        // Both gates hear the touch, as they would when the capsule overlaps the two boxes. Just
        // one may change the body: if both did, tall would end at 0.2 + 0.2 - 0.15 = 0.25.
        gates[c.leftHeardFirst ? 0 : 1]->OnTriggerEnter(r.capsule);
        gates[c.leftHeardFirst ? 1 : 0]->OnTriggerEnter(r.capsule);
        EXPECT_FLOAT_EQ(r.body->Tall, c.tall);
        EXPECT_FALSE(gates[0]->gameObject()->activeSelf());
        EXPECT_FALSE(gates[1]->gameObject()->activeSelf()) << "one gate spends its row";
        qv::Destroy(row);
        qv::Destroy(r.root);
        // Lets the destroyed row and runner go before the next case builds its own.
        Frames(1);
    }
}

// Tall goes to 0.2 - 0.3 = -0.1. One size below zero is enough to lose, although the weight is
// still 0.2.
TEST_F(GateTest, AHarmfulGateBelowZeroRequestsTheStop) {
    Runner r = MakeRunner(0.2f, 0.2f);
    MakeGate<TallGate>("-30")->OnTriggerEnter(r.capsule);
    EXPECT_TRUE(r.body->Dead());
    EXPECT_TRUE(FinishLineFlags::stop);
}

// Taking 0.2 from a tall of 0.2 leaves exactly nothing, which is fatal only when the weight is
// nothing too. A remainder of 0.01 in either size keeps the body alive, as with 0.21 - 0.2.
TEST_F(GateTest, ABodyWithNothingLeftInEitherSizeHasLost) {
    struct Case {
        float tall, weight;
        const char* calculation;
        bool dead;
    } cases[] = {
        {0.2f, 0.f, "-20", true},   {0.2f, 0.f, "*0", true},    {0.2f, 0.01f, "-20", false},
        {0.2f, 0.2f, "-20", false}, {0.21f, 0.f, "-20", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.tall << " " << c.weight << " " << c.calculation);
        // The flag is static, so a fatal case would otherwise leave it set for the next one.
        FinishLineFlags::stop = false;
        Runner r = MakeRunner(c.tall, c.weight);
        MakeGate<TallGate>(c.calculation)->OnTriggerEnter(r.capsule);
        EXPECT_EQ(r.body->Dead(), c.dead);
        EXPECT_EQ(FinishLineFlags::stop, c.dead) << "the run is lost at once";
        // The stop is requested within the touch itself, but `lose` has to wait until the size
        // tween has played. The extra 0.1 s puts the check past its end.
        Seconds(Player::tweenTime + 0.1);
        EXPECT_EQ(r.body->lose, c.dead) << "taken apart once the gate's change has shown";
        qv::Destroy(r.root);
        Frames(1);
    }
}

// A swing moves one size until a tap stops it. With a top of 0 it can stop only at nothing, and as
// the other size is 0 too the run is lost. With a top of 0.5 something is left when the tap comes.
TEST_F(GateTest, ASwingStoppedAtNothingWithNothingInTheOtherSizeLosesTheRun) {
    struct Case {
        bool swingTall;
        float top;
        bool dead;
    } cases[] = {{true, 0.f, true}, {false, 0.f, true}, {true, 0.5f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.swingTall << " " << c.top);
        FinishLineFlags::stop = false;
        Runner r = MakeRunner(c.swingTall ? 0.3f : 0.f, c.swingTall ? 0.f : 0.3f);
        // Both tops are set so that the same lines serve a swing of either size.
        r.body->maxTransTallNum = r.body->maxTransWeightNum = c.top;
        r.body->ShowTrans(c.swingTall);
        Frames(3);
        // Press and release each get a frame so that both are seen, and the position stays the
        // same so that they make a tap and not a swipe.
        qv::Input::FeedPointer(true, {100, 300});
        Frames(1);
        qv::Input::FeedPointer(false, {100, 300});
        Frames(1);
        EXPECT_FALSE(r.body->isTransTall || r.body->isTransWeight) << "the tap ends the swing";
        EXPECT_EQ(FinishLineFlags::stop, c.dead);
        // Unlike after a gate, there is no tween to wait for: `lose` is already set in the frame
        // after the release.
        EXPECT_EQ(r.body->lose, c.dead);
        qv::Destroy(r.root);
        Frames(1);
    }
}

// The capsule and the call are the same as in the other tests and only the tag on the root
// differs, so the tag alone must keep the gate from acting.
TEST_F(GateTest, OnlyThePlayerTagSpendsAGate) {
    Runner r = MakeRunner();
    r.root->tag = "Untagged";
    auto* gate = MakeGate<TallGate>("+10");
    gate->OnTriggerEnter(r.capsule);
    EXPECT_TRUE(gate->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(r.body->Tall, 0.2f);
}

TEST_F(GateTest, ATransformationGateWithoutAnAdStaysAndAGrantStartsTheSwing) {
    Runner r = MakeRunner();
    auto* gate = MakeTrigger<TransGate>("TransGate");
    gate->isTransTall = true;
    gate->OnTriggerEnter(r.capsule);  // no ads manager: nothing is granted
    EXPECT_TRUE(gate->gameObject()->activeSelf());
    EXPECT_FALSE(r.controller->ignoreUpdate);

    // Grant is called directly, in place of a watched ad. Only now is the gate spent, so a touch
    // that earns nothing leaves it there to be tried again.
    gate->Grant(r.root);
    EXPECT_FALSE(gate->gameObject()->activeSelf());
    EXPECT_TRUE(r.controller->ignoreUpdate) << "the run pauses";
    EXPECT_TRUE(r.body->isTransTall);
    EXPECT_FALSE(r.body->isTransWeight);
}

TEST_F(GateTest, TheSignPanelLabelsScrollLeftAndWrapBehindTheirPredecessor) {
    auto* panel = qv::GameObject::Create("Panel");
    float xs[] = {-0.9f, 0, 0.7f};
    for (float x : xs)
        qv::GameObject::Create("Label", panel->transform())
            ->transform()
            ->SetLocalPosition({x, 0, 0});
    // Labels sit 0.7 apart, and one that has left the panel moves to 0.7 behind its predecessor,
    // which for the first label is the last. The last label's place is taken before it scrolls:
    // taken afterwards, the result would be 0.6 + 0.7 = 1.3 and the gap would drift.
    TransGate::ScrollRow(*panel->transform(), 0.1f);
    // The first was out of the panel: it goes behind the last (0.7 + 0.7).
    EXPECT_FLOAT_EQ(panel->transform()->GetChild(0)->localPosition().x, 1.4f);
    EXPECT_FLOAT_EQ(panel->transform()->GetChild(1)->localPosition().x, -0.1f);
    EXPECT_FLOAT_EQ(panel->transform()->GetChild(2)->localPosition().x, 0.6f);
}

// The three entries cover the three paths: one already transmuted, which goes back to its original
// position, one not yet transmuted, which turns, and one with no target, which must be passed over
// without stopping the rest.
TEST_F(GateTest, TransmuterFlipsEachEntryOnceAndSkipsEntriesWithoutTarget) {
    Runner r = MakeRunner();
    auto* t = MakeTrigger<Transmuter>("Transmuter");
    auto* mover = qv::GameObject::Create("Mover", t->transform());
    mover->transform()->SetLocalPosition({5, 0, 0});
    auto* turner = qv::GameObject::Create("Turner", t->transform());
    TransmuteStruct moving;
    moving.target = mover;
    moving.isTransmuted = true;
    moving.showLocalPosition = true;
    moving.originalLocalPosition = {1, 2, 3};
    TransmuteStruct turning;
    turning.target = turner;
    t->transmutes = {moving, turning, TransmuteStruct{}};
    // The list is filled after the component was made, so the enabling step is run by hand to see
    // the entries.
    t->OnEnable();
    t->OnTriggerEnter(r.capsule);
    EXPECT_EQ(mover->transform()->localPosition(), qv::Vec3(1, 2, 3)) << "reset to the original";
    EXPECT_FALSE(t->transmutes[0].isTransmuted);
    EXPECT_TRUE(t->transmutes[1].isTransmuted);
    EXPECT_FALSE(t->col->enabled()) << "one-shot";
    EXPECT_TRUE(Played("dingdong"));
    // The reset of the mover shows at once, but the turn is animated and needs time to finish.
    Seconds(1.0);
    // A yaw of -90 degrees swings forward from +z to -x, hence -1.
    EXPECT_NEAR(turner->transform()->forward().x, -1, 0.01f) << "turned to -90 degrees";
}

}  // namespace
}  // namespace game
