/*
 * Runs the player prefab and checks its size: where it starts, how expressions change it, where it
 * stops, and what dying and reviving do to the body. Tests spawn the prefab, call the body
 * directly and step more frames where a tween or an animation has to finish first. Tall and Weight
 * are floats counted in hundredths, so "+10" adds 0.1. The numbers change at once, while the
 * collider, the colours and the parts of the body follow over time.
 */
#include <gtest/gtest.h>

#include "engine/assets/prefab.h"
#include "engine/assets/resources.h"
#include "engine/core/transform.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "game/core/event_manager.h"
#include "game/core/profile.h"
#include "game/core/user_data.h"
#include "game/run/animator.h"
#include "game/run/finish_line_flags.h"
#include "game/run/player.h"
#include "game/run/player_controller.h"
#include "game/run/player_loader.h"
#include "game/run/spline_controller.h"
#include "tests/game/run/run_fixture.h"

namespace game {
namespace {

// The real player prefab: controller, loader and the default body.
class BodyTest : public testing::RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        // These are static and would carry over from one test to the next: a kept size left set
        // would replace the start size that comes from the upgrade levels.
        PlayerController::keepSize = false;
        PlayerController::keepTall = PlayerController::keepWidth = 0;
        FinishLineFlags::stop = false;
    }
    PlayerController* Spawn() {
        auto prefab = qv::Resources::Load<qv::Prefab>("Prefabs/PlayerController");
        EXPECT_TRUE(prefab && prefab->root);
        qv::GameObject* go = qv::Instantiate(prefab->root.get());
        Frames(1);  // the loader starts: looks and start size
        return go->GetComponent<PlayerController>();
    }
};

// A size starts at 0.2 and gains 0.01 for each level: level 30 gives 0.5 and level 5 gives 0.25.
// The expected power is the mean of the two, (0.5 + 0.25) / 2 = 0.375.
TEST_F(BodyTest, StartSizeFromUpgradeLevels) {
    Profile::Instance()->SetTall_lv(30);
    Profile::Instance()->SetWeight_lv(5);
    Player* body = Spawn()->GetPlayer();
    ASSERT_NE(body, nullptr);
    EXPECT_FLOAT_EQ(body->Tall, 0.5f);
    EXPECT_FLOAT_EQ(body->Weight, 0.25f);
    EXPECT_FLOAT_EQ(body->Power(), 0.375f);
    // Tall and Weight hold their target from the start, but the spline and the blend shape reach
    // theirs by tween, so they are compared only after these frames.
    Frames(40);  // the size tweens end
    EXPECT_NEAR(body->splineController->tall, Player::SplineTallOf(0.5f), 1e-4);
    EXPECT_NEAR(body->GetBone()->GetBlendShapeWeight(0), Player::GirthOf(0.25f), 1e-3);
}

// Upgrade levels have no top, the record holds up to 999,999,999: the start size stops at the
// largest size, where every expression still reads and reckons in exact hundredths.
TEST_F(BodyTest, AtTheLargestSizeUpgradesStopAndExpressionsStayExact) {
    // The start size is 20 hundredths plus one for each level, so the level that just reaches the
    // maximum is the maximum less 20. The rows try one level below it, the exact fit, one above
    // and the highest level that the record holds.
    const int top = int(Player::kMaxSizeHundredths) - 20;
    struct Start {
        int level;
        int64_t hundredths;
    } starts[] = {{top - 1, Player::kMaxSizeHundredths - 1},
                  {top, Player::kMaxSizeHundredths},
                  {top + 1, Player::kMaxSizeHundredths},
                  {UserData::kMaxCount, Player::kMaxSizeHundredths}};
    for (const Start& c : starts) {
        SCOPED_TRACE(c.level);
        Profile::Instance()->SetTall_lv(c.level);
        Profile::Instance()->SetWeight_lv(c.level);
        PlayerController* pc = Spawn();
        Player* body = pc->GetPlayer();
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->TallHundredths(), c.hundredths);
        EXPECT_EQ(body->WeightHundredths(), c.hundredths);
        // Each round removes its player and steps a frame before the next is spawned, so the size
        // measured next comes from the levels set for that round.
        qv::Destroy(pc->gameObject());
        Frames(1);
    }
    Profile::Instance()->SetTall_lv(0);
    Profile::Instance()->SetWeight_lv(0);
    Player* body = Spawn()->GetPlayer();
    // Sizes stop at both ends: 9,999,990 + 11 would be 10,000,001 and becomes 10,000,000, and
    // times -1000 becomes -10,000,000. Only the final result is limited: 9,999,999 * 2 passes the
    // maximum on the way, and taking off 9,999,999 still gives exactly 9,999,999.
    struct Step {
        int64_t from;
        const char* text;
        int64_t to;
    } steps[] = {
        {9'999'990, "+10", 10'000'000},  {9'999'990, "+11", 10'000'000},
        {9'999'990, "-30", 9'999'960},   {10'000'000, "-1", 9'999'999},
        {10'000'000, "+15", 10'000'000}, {10'000'000, "*3", 10'000'000},
        {10'000'000, "/2", 5'000'000},   {9'999'999, "*2-9999999", 9'999'999},
        {10'000'000, "*0-30", -30},      {10'000'000, "*(0-1000)", -10'000'000},
    };
    for (bool tall : {true, false})
        for (const Step& c : steps) {
            // The field is written directly before each step, so a row starts from its own size
            // whatever the row before left behind, even one below zero.
            SCOPED_TRACE(::testing::Message() << (tall ? "tall " : "weight ") << c.from << c.text);
            (tall ? body->Tall : body->Weight) = float(c.from) / 100.f;
            EXPECT_TRUE(tall ? body->CalculateTall(c.text, false)
                             : body->CalculateWeight(c.text, false));
            EXPECT_EQ(tall ? body->TallHundredths() : body->WeightHundredths(), c.to);
        }
}

// Only the height is kept here. keepWidth stays 0, and the weight still has to start at baseWeight
// instead of at 0. Spawning uses the kept values up, so a later player starts from its levels
// again.
TEST_F(BodyTest, KeptSizeAppliesOnceAndIsCleared) {
    PlayerController::keepSize = true;
    PlayerController::keepTall = 1.3f;
    Player* body = Spawn()->GetPlayer();
    EXPECT_FLOAT_EQ(body->Tall, 1.3f);
    EXPECT_FLOAT_EQ(body->Weight, Player::baseWeight);
    EXPECT_FALSE(PlayerController::keepSize);
    EXPECT_EQ(PlayerController::keepTall, 0);
    EXPECT_EQ(PlayerController::keepWidth, 0);
}

TEST_F(BodyTest, ExpressionsChangeTheSizeAndFlash) {
    Player* body = Spawn()->GetPlayer();
    Frames(40);
    struct Step {
        const char* text;
        bool tall;
        float expected;
    };
    // The steps build on each other, in hundredths. Tall goes 20, 30, 60, 20. Weight goes 20, 35,
    // then 17.5 rounds to the even 18, 18 + 27 = 45, and 22.5 rounds to the even 22.
    const Step steps[] = {{"+10", true, 0.3f},   {"*2", true, 0.6f},   {"*0+20", true, 0.2f},
                          {"+15", false, 0.35f}, {"/2", false, 0.18f}, {"+27", false, 0.45f},
                          {"/2", false, 0.22f}};
    for (const Step& s : steps) {
        if (s.tall)
            body->CalculateTall(s.text, false);
        else
            body->CalculateWeight(s.text, false);
        EXPECT_FLOAT_EQ(s.tall ? body->Tall : body->Weight, s.expected) << s.text;
    }
    // Shrinking flashes red, growing green.
    body->CalculateWeight("-1", false);
    EXPECT_EQ(body->GetBone()->GetColor(), qv::Color(1, 0, 0, 1));
    // Adding nothing counts as growing, so it flashes green; only a smaller result is red.
    body->CalculateWeight("+0", false);
    EXPECT_EQ(body->GetBone()->GetColor(), qv::Color(0, 1, 0, 1));
    Frames(30);
    EXPECT_EQ(body->GetBone()->GetColor(), body->savedMaterial->color);
    // A malformed text changes nothing.
    const float tall = body->Tall;
    EXPECT_FALSE(body->CalculateTall("+*", false));
    // The empty text has to be refused as well, although the evaluator accepts a bare "(20)", so a
    // missing operation is not taken for a successful change.
    EXPECT_FALSE(body->CalculateTall("", false));
    EXPECT_EQ(body->Tall, tall);
}

TEST_F(BodyTest, GrowingRefitsTheCollider) {
    PlayerController* pc = Spawn();
    Player* body = pc->GetPlayer();
    Frames(40);
    const float before = pc->character->height;
    body->CalculateTall("+80", false);
    Frames(40);
    EXPECT_GT(pc->character->height, before + 1);
    // The centre sits at half the height, which keeps the foot of the capsule at the origin of the
    // object however tall it gets. A centre left behind would let the capsule reach below the
    // ground or float above it.
    EXPECT_FLOAT_EQ(pc->character->center.y, pc->character->height / 2);
}

// The limit lies strictly below zero: 20 - 20 = 0 is alive, and one hundredth less is death. Death
// comes in stages, with the stop flag and the fall pose at once, the body taken apart when the
// animation ends, and the bone hidden later. The second half checks that a revival brings the
// parts and the controls back.
TEST_F(BodyTest, ZeroIsAliveBelowZeroDiesAndReviveRestores) {
    PlayerController* pc = Spawn();
    Player* body = pc->GetPlayer();
    Frames(40);
    body->CalculateTall("-20", false);
    EXPECT_EQ(body->Tall, 0);
    EXPECT_FALSE(body->Dead());
    EXPECT_FALSE(FinishLineFlags::stop);

    body->CalculateTall("-1", false);
    EXPECT_TRUE(body->Dead());
    EXPECT_TRUE(FinishLineFlags::stop);  // decided at once
    EXPECT_EQ(body->GetAnimator()->CurrentPose(), "fall");
    Frames(40);  // the animation ends: taken apart
    EXPECT_TRUE(body->lose);
    EXPECT_FALSE(PlayerController::CanSwipe);
    EXPECT_FALSE(pc->character->enabled());
    // The head leaves the body and is no longer kinematic, so physics moves it. Revival has to put
    // it back under the neck and make it kinematic again, or it would not follow the body.
    EXPECT_EQ(body->Head()->transform()->parent(), nullptr);
    EXPECT_FALSE(body->Head()->isKinematic());
    Frames(40);
    EXPECT_FALSE(body->GetBone()->gameObject()->activeSelf());
    // The body listens for a revival while it is down and stops when one comes, as the count of 0
    // at the end shows. A listener left on would pile up with each further death.
    EXPECT_EQ(EventManager::Instance()->ListenerCount(GameEvent::OnRevive), 1);

    EventManager::Instance()->PostNotification(GameEvent::OnRevive, nullptr);
    EXPECT_FALSE(body->lose);
    EXPECT_FALSE(body->Dead());
    EXPECT_FLOAT_EQ(body->Tall, 0.2f);
    EXPECT_FLOAT_EQ(body->Weight, 0.2f);
    EXPECT_TRUE(PlayerController::CanSwipe);
    EXPECT_TRUE(pc->character->enabled());
    EXPECT_EQ(body->Head()->transform()->parent(), body->neck.Get());
    EXPECT_TRUE(body->Head()->isKinematic());
    EXPECT_TRUE(body->GetBone()->gameObject()->activeSelf());
    EXPECT_EQ(EventManager::Instance()->ListenerCount(GameEvent::OnRevive), 0);
}

TEST_F(BodyTest, MovementFlagsAndDeadBodyIgnoresThem) {
    PlayerController* pc = Spawn();
    PlayerLoader* loader = pc->gameObject()->GetComponentInChildren<PlayerLoader>();
    Player* body = pc->GetPlayer();
    loader->Run();
    EXPECT_TRUE(body->GetAnimator()->GetBool("run"));
    loader->Jump();
    EXPECT_FALSE(body->GetAnimator()->GetBool("run"));
    EXPECT_TRUE(body->GetAnimator()->GetBool("jump"));
    // 20 - 100 = -80 hundredths, so the body is dead and the Slide that follows must not set its
    // flag.
    body->CalculateWeight("-100", false);
    loader->Slide();
    EXPECT_FALSE(body->GetAnimator()->GetBool("slide"));
}

TEST_F(BodyTest, HeldItemsFollowThePlacementTable) {
    Player* body = Spawn()->GetPlayer();
    struct Row {
        const char* id;
        size_t copies;
    };
    const Row rows[] = {{"item0", 0}, {"item1", 2},  {"item3", 1}, {"item6", 5},
                        {"item2", 1}, {"item11", 1}, {"item10", 1}};
    // The count has to match exactly after each change, so the models of the item before must be
    // gone from the list: item1 leaves 2, and item3 after it has 1, not 3.
    for (const Row& r : rows) {
        body->ShowItem(r.id);
        EXPECT_EQ(body->itemModels.size(), r.copies) << r.id;
        EXPECT_EQ(body->currentItemId, r.id);
    }
    body->ShowItem("item6");
    // Each of the five copies keeps only its own part.
    for (auto& h : body->itemModels) {
        int active = 0;
        for (auto& child : h->children())
            active += child->activeSelf() ? 1 : 0;
        EXPECT_EQ(active, 1);
    }
    auto first = body->itemModels.front();
    body->ShowItem("item6");  // the same item again does nothing
    // An unchanged first handle shows that the models were left as they were and not built again.
    EXPECT_EQ(body->itemModels.front(), first);
    body->ShowItem("item10");
    auto glow = body->itemModels.front();
    body->ShowItem("item10");  // ...except item10, which is made again
    EXPECT_NE(body->itemModels.front().Get(), glow.Get());
}

}  // namespace
}  // namespace game
