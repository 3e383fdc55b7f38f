// The bot plans its line again only when something the line was planned from has changed; a
// keeper that misses a change runs the body into a gate it misread, one that sees changes where
// there are none plans every read and costs the whole headless run.
#include <gtest/gtest.h>

#include <functional>

#include "game/bot/plan_keeper.h"
#include "tests/game/bot/road_elements.h"

namespace game::bot {
namespace {

using testing::At;

// A gem just behind the body, a pair of gates, a switch that moves the right-hand gate away,
// and a bomb further on; the body at z = 0.
PlanInput RoadAhead() {
    PlanInput in;
    in.elements = {
        At(ElementKind::Gem, "", 1, -0.2f, 0.5f), At(ElementKind::TallGate, "-10", -2, 10),
        At(ElementKind::TallGate, "+20", 2, 10), At(ElementKind::Transmuter, "", -2, 5, 0.5f),
        At(ElementKind::Bomb, "-40", 0, 20, 0.65f)};
    in.elements[3].clears = {2};
    return in;
}

// The road read again further on, with the gem behind the body dropped out of it.
PlanInput Later(float z) {
    PlanInput in = RoadAhead();
    in.elements.erase(in.elements.begin());
    in.elements[2].clears = {1};
    in.startZ = z;
    return in;
}

TEST(PlanKeeper, PlansAgainOnlyWhenWhatThePlanReadHasChanged) {
    struct Case {
        const char* what;
        std::function<void(PlanInput&)> change;
        bool stale;
    };
    const Case cases[] = {
        {"a quiet read: the body ran on and steered", [](PlanInput& in) { in.startX = 1.3f; },
         false},
        {"a gate's value changed under it",
         [](PlanInput& in) { in.elements[1].effect.first = "+30"; }, true},
        {"a gate moved", [](PlanInput& in) { in.elements[1].x = 2.25f; }, true},
        {"a gate narrowed", [](PlanInput& in) { in.elements[0].halfWidth = 1; }, true},
        {"an element ahead is gone", [](PlanInput& in) { in.elements.pop_back(); }, true},
        {"a new element", [](PlanInput& in) { in.elements.push_back(in.elements[3]); }, true},
        {"the body's sizes changed", [](PlanInput& in) { in.start.weight = 0.3f; }, true},
        {"the switch no longer moves the gate", [](PlanInput& in) { in.elements[2].clears = {}; },
         true},
        {"the switch moves the other gate", [](PlanInput& in) { in.elements[2].clears = {0}; },
         true},
        {"short of the first row's mark", [](PlanInput& in) { in.startZ = 4.75f; }, false},
        {"the first row passed", [](PlanInput& in) { in.startZ = 4.85f; }, true},
    };
    PlanKeeper keeper;
    EXPECT_TRUE(keeper.Stale(RoadAhead())) << "nothing planned yet";
    const PlanInput planned = RoadAhead();
    keeper.Keep(planned, PlanBestLine(planned));
    EXPECT_FALSE(keeper.Stale(planned));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlanInput now = Later(2);
        c.change(now);
        EXPECT_EQ(keeper.Stale(now), c.stale);
    }
    keeper.Reset();
    EXPECT_TRUE(keeper.Stale(planned)) << "a new run plans afresh";
}

TEST(PlanKeeper, HeadsForTheNextRowNotYetPassed) {
    const PlanInput planned = RoadAhead();
    PlanKeeper keeper;
    keeper.Keep(planned, PlanBestLine(planned));
    struct Case {
        float z;
        float rowZ;  // 0: past the last row
    };
    const Case cases[] = {{0, 5}, {4.75f, 5}, {4.85f, 10}, {19.75f, 20}, {19.85f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.z);
        const PlannedRow* row = keeper.NextRow(c.z);
        if (c.rowZ == 0) {
            EXPECT_EQ(row, nullptr);
        } else {
            ASSERT_NE(row, nullptr);
            EXPECT_FLOAT_EQ(row->z, c.rowZ);
        }
    }
}

}  // namespace
}  // namespace game::bot
