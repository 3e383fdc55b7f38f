// The planner picks the line a good player takes: the helpful side of a pair, around bombs, over
// a wall from a spring pad, through a switch that clears the way, and never into a trap.
#include <gtest/gtest.h>

#include "game/bot/line_planner.h"
#include "tests/game/bot/road_elements.h"

namespace game::bot {
namespace {

using testing::At;

float XAt(const LineOutcome& line, float z) {
    for (const PlannedRow& r : line.rows)
        if (std::abs(r.z - z) < 0.01f) return r.x;
    ADD_FAILURE() << "no row at " << z;
    return 0;
}

TEST(LinePlanner, TakesTheHelpfulSideOfAPair) {
    PlanInput in;
    in.elements = {At(ElementKind::TallGate, "-10", -2, 15),
                   At(ElementKind::TallGate, "+20", 2, 15)};
    const LineOutcome best = PlanBestLine(in);
    EXPECT_GT(XAt(best, 15), 0.5f);
    EXPECT_FLOAT_EQ(best.size.tall, 0.4f);
    const LineOutcome careless = FollowStraightLine(in);
    EXPECT_FLOAT_EQ(careless.size.tall, 0.2f) << "the centre line passes between the gates";
}

TEST(LinePlanner, LooksPastTheGreedyChoice) {
    // +30 on the left runs into bombs too soon to dodge; the smaller gain is the living line.
    PlanInput in;
    in.elements = {
        At(ElementKind::TallGate, "+30", -2, 15), At(ElementKind::WeightGate, "+10", 2, 15),
        At(ElementKind::Bomb, "-40", -2, 19, 0.65f), At(ElementKind::Bomb, "-40", 0, 19, 0.65f)};
    const LineOutcome best = PlanBestLine(in);
    EXPECT_TRUE(best.alive);
    EXPECT_GT(XAt(best, 15), 0.5f);
    EXPECT_FLOAT_EQ(best.size.weight, 0.3f);
}

TEST(LinePlanner, EachLineMeetsAGateWithItsOwnSizes) {
    // Both lanes run through the doubling gate, one of them lighter: the gems make the lighter
    // lane the best, and its weight is its own, not the other lane's.
    PlanInput in;
    in.elements = {At(ElementKind::WeightGate, "-10", -1.5f, 5, 1),
                   At(ElementKind::WeightGate, "*3", 0, 6.5f, 3),
                   At(ElementKind::Gem, "50", -0.7f, 7.7f, 0.5f)};
    const LineOutcome best = PlanBestLine(in);
    EXPECT_EQ(best.gems, 50);
    EXPECT_FLOAT_EQ(best.size.weight, 0.3f);
    EXPECT_FLOAT_EQ(best.size.tall, 0.2f);
}

TEST(LinePlanner, SteersAroundBombsAndCollectsGems) {
    PlanInput in;
    in.elements = {At(ElementKind::Bomb, "-30", 0, 12, 0.65f),
                   At(ElementKind::Gem, "", 2, 20, 0.5f), At(ElementKind::Gem, "", 2, 22, 0.5f)};
    const LineOutcome best = PlanBestLine(in);
    EXPECT_TRUE(best.alive);
    EXPECT_EQ(best.gems, 2);
    EXPECT_FALSE(FollowStraightLine(in).alive);
}

TEST(LinePlanner, JumpsAWallFromASpringPad) {
    PlanInput in;
    in.start = {0.15f, 0.15f};
    in.elements = {At(ElementKind::Kicker, "", 1.8f, 14, 1.2f),
                   At(ElementKind::Wall, "-20", 0, 20.5f, 2.9f)};
    in.elements[1].effect.second = "-20";
    const LineOutcome best = PlanBestLine(in);
    EXPECT_TRUE(best.alive) << "only the pad's lane clears the wall";
    EXPECT_GT(XAt(best, 14), 0.3f);
    EXPECT_FALSE(FollowStraightLine(in).alive);
}

TEST(LinePlanner, ASwitchClearsTheRowItMoves) {
    PlanInput in;
    in.elements = {At(ElementKind::Transmuter, "", 2.2f, 14, 0.8f),
                   At(ElementKind::Bomb, "-25", -2, 26, 0.65f),
                   At(ElementKind::Bomb, "-25", 0, 26, 0.65f),
                   At(ElementKind::Bomb, "-25", 2, 26, 0.65f)};
    in.elements[0].clears = {1, 2, 3};
    const LineOutcome best = PlanBestLine(in);
    EXPECT_TRUE(best.alive);
    EXPECT_GT(XAt(best, 14), 1.2f);
}

TEST(LinePlanner, LinesThatLeftTheSwitchAloneStillSeeWhatItWouldHaveMoved) {
    // The switch lane leads after the first row, but only the gem lane, threading the gap
    // between the bombs the switch would have cleared, reaches the big gem pile.
    PlanInput in;
    in.elements = {At(ElementKind::Transmuter, "", 2.2f, 14, 0.8f),
                   At(ElementKind::TallGate, "+50", 2.2f, 14, 0.8f),
                   At(ElementKind::Gem, "10", -2.2f, 14, 0.8f),
                   At(ElementKind::Bomb, "-25", -1.5f, 26, 0.4f),
                   At(ElementKind::Bomb, "-25", 1.5f, 26, 0.4f),
                   At(ElementKind::Gem, "500", -0.3f, 28, 0.5f)};
    in.elements[0].clears = {3, 4};
    const LineOutcome best = PlanBestLine(in);
    EXPECT_TRUE(best.alive);
    EXPECT_EQ(best.gems, 510);
    EXPECT_NEAR(XAt(best, 26), 0, 0.3f);
}

TEST(LinePlanner, NeverPlansASidestepFasterThanTheBodyMoves) {
    // The good gate sits across the road only two units after the start: out of reach.
    PlanInput in;
    in.startX = -2;
    in.elements = {At(ElementKind::TallGate, "+10", -2, 5), At(ElementKind::TallGate, "*3", 2, 5)};
    const LineOutcome best = PlanBestLine(in);
    EXPECT_LT(XAt(best, 5), 0);
}

}  // namespace
}  // namespace game::bot
