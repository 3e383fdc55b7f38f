// The finish line: the finale and its payout, a dead crossing, the losing stop.
#include "game/run/finish/boss_animator.h"
#include "game/run/finish/finish_line.h"
#include "game/run/pickups/gem.h"
#include "tests/game/run/road/road_fixture.h"

namespace game {
namespace {

using testing::RoadTest;
using testing::Runner;

// All three cases come to the absolute gap between the first two arguments divided by the speed:
// 40 / 5.5 = 7.27 s, the same for 100 - 60, and |10 - 20| / 5 = 2 s.
TEST(FinishNumbers, TheFirstRushTakesTheDistanceAtTheControllersSpeed) {
    EXPECT_NEAR(FinishLine::RushDuration(40, 0, 5.5f), 7.27f, 0.01f);
    EXPECT_NEAR(FinishLine::RushDuration(100, 60, 5.5f), 7.27f, 0.01f);
    EXPECT_NEAR(FinishLine::RushDuration(10, 20, 5), 2, 1e-6f) << "behind the centre counts too";
}

class FinishTest : public RoadTest {
protected:
    // Builds a finish with its points at fixed offsets along z. At z 5.5 the centre is at 7.5, the
    // jump point at 13.5, the kick point at 17.5 and the boss at 18.5, the positions the finale
    // test checks.
    FinishLine* MakeFinish(float z) {
        auto* go = qv::GameObject::Create("Finish");
        go->transform()->SetPosition({0, 0, z});
        // Stays inactive until the points and the boss are set, so nothing that runs on activation
        // can find them empty.
        go->SetActive(false);
        auto* box = go->AddComponent<qv::BoxCollider>();
        box->SetTrigger(true);
        auto* finish = go->AddComponent<FinishLine>();
        auto point = [&](const char* name, float dz) {
            auto* p = qv::GameObject::Create(name, go->transform());
            p->transform()->SetLocalPosition({0, 0, dz});
            return p->transform();
        };
        finish->centerPoint = point("Center", 2);
        finish->jumpPoint = point("Jump", 8);
        finish->kickPoint = point("Kick", 12);
        finish->cameraPos = point("CameraPos", 4);
        auto* boss = qv::GameObject::Create("Boss", go->transform());
        boss->transform()->SetLocalPosition({0, 0, 13});
        finish->boss = boss->AddComponent<BossAnimator>();
        go->SetActive(true);
        return finish;
    }
};

// Each row is (tall + weight) * 50, rounded up: 0.21 + 0.2 gives 20.5 and pays 21. Rounding up is
// why the sum must be decimal, since a float hair above 0.2 + 0.34 would turn 27 into 28.
TEST_F(FinishTest, ThePayoutIsTheDecimalSumOfTheShownSizesRoundedUp) {
    struct Case {
        float tall, weight, payout;
    } cases[] = {
        {0.4f, 0.2f, 30},
        {0.2f, 0.34f, 27},
        {0.2f, 1.0f, 60},
        {0.02f, 0.3f, 16},
        {0.01f, 0.15f, 8},
        {0.2f, 0.2f, 20},
        {1.5f, 0.7f, 110},
        {0.21f, 0.2f, 21},
        {0.2f + 13 / 100.f, 0.2f, 27},  // a tall from upgrades: 0.33 + 0.2 pays 26.5 up to 27
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.tall << "/" << c.weight);
        Runner r = MakeRunner(c.tall, c.weight);
        EXPECT_EQ(FinishLine::Payout(*r.body), c.payout);
        qv::DestroyImmediate(r.root);
    }
}

TEST_F(FinishTest, TheFinalePaysPowerTimesAHundredAndOpensTheResult) {
    struct Case {
        float tall, weight, payout;
    } cases[] = {{0.2f, 0.2f, 20}, {1.5f, 0.7f, 110}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.tall << "/" << c.weight);
        Runner r = MakeRunner(c.tall, c.weight);
        FinishLine* finish = MakeFinish(5.5f);
        // The flag is static and still true from the first finale, so in the second case this also
        // checks that a new finish line starts with it cleared.
        Frames(1);
        EXPECT_FALSE(FinishLine::Finished);
        Gem::Boss = 0;
        finish->OnTriggerEnter(r.capsule);
        EXPECT_TRUE(FinishLine::Finished);
        EXPECT_FALSE(r.controller->enabled()) << "control is taken away";
        Seconds(1.0);  // the rush runs at the controller's 5.5 units a second
        EXPECT_NEAR(r.root->transform()->position().z, 5.5f, 0.1f);
        // The rush and the walk end at 1.36 + 3.5 = 4.86 s and this check comes at 4.9 s, so the
        // leap has barely begun. The wider tolerance covers that.
        Seconds(3.9);  // 1.36 s to the centre, then 3.5 s to the jump point
        EXPECT_NEAR(r.root->transform()->position().z, 13.5f, 0.15f) << "at the jump point";
        Seconds(1.85);  // the 1.8 s leap lands at the kick point
        EXPECT_NEAR(r.root->transform()->position().z, 17.5f, 0.05f) << "at the boss";
        EXPECT_EQ(finish->boss->CurrentPose(), "knock");
        EXPECT_TRUE(Played("block"));
        EXPECT_EQ(TaskUnits(9), 1);
        EXPECT_FALSE(SceneLoaded("Result"));
        Seconds(2.0);
        EXPECT_EQ(finish->boss->CurrentPose(), "down");
        EXPECT_NEAR(Gem::Boss, c.payout, 1e-3f);
        EXPECT_TRUE(SceneLoaded("Result"));
        EXPECT_TRUE(Played("Crowd"));
        // The second case needs this clean start: a Result scene left open, or sounds and tasks
        // left recorded, would satisfy or spoil its checks.
        qv::SceneManager::UnloadSceneAsync("Result");
        qv::DestroyImmediate(finish->gameObject());
        qv::DestroyImmediate(r.root);
        tasks.clear();
        sounds.clear();
        Frames(2);
    }
}

// A size below zero is death, so a tall of -0.01 is enough although the weight is still 0.2.
TEST_F(FinishTest, ADeadCharacterCrossingIsIgnored) {
    Runner r = MakeRunner(-0.01f, 0.2f);
    FinishLine* finish = MakeFinish(1);
    Frames(1);
    finish->OnTriggerEnter(r.capsule);
    EXPECT_FALSE(FinishLine::Finished);
    EXPECT_TRUE(r.controller->enabled());
    EXPECT_FALSE(Played("firework"));
}

TEST_F(FinishTest, AStopOpensTheResultOneSecondLaterAsALoss) {
    MakeFinish(50);
    Frames(1);
    FinishLine::Stop();
    Frames(1);
    // The request is taken up within one frame, while the Result scene waits a full second: closed
    // after about 0.9 s, open after about 1.1 s.
    EXPECT_FALSE(FinishLine::stop) << "served";
    Seconds(0.9);
    EXPECT_FALSE(SceneLoaded("Result"));
    Seconds(0.2);
    EXPECT_TRUE(SceneLoaded("Result"));
    EXPECT_FALSE(FinishLine::Finished);
}

TEST_F(FinishTest, AStopDuringTheFinaleReplacesItWithTheLosingWait) {
    Runner r = MakeRunner();
    FinishLine* finish = MakeFinish(1);
    Frames(1);
    finish->OnTriggerEnter(r.capsule);
    Seconds(0.5);
    FinishLine::Stop();
    // The finale would still be far from its end here, with 3.5 s of walk and a 1.8 s leap after
    // the rush, so an open Result can only come from the one-second losing wait.
    Seconds(1.2);
    EXPECT_TRUE(SceneLoaded("Result"));
    EXPECT_FLOAT_EQ(Gem::Boss, 0) << "no payout";
}

}  // namespace
}  // namespace game
