// The road reader keeps each element's place between reads; a read after a move, a new box or a
// new label must still see the road as it stands, or the bot plans for a gate that is elsewhere.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "game/bot/road_reader.h"
#include "game/level/road.h"
#include "game/run/gates/expression_gate.h"
#include "tests/game/run/run_fixture.h"

namespace game::bot {
namespace {

class RoadReaderTest : public game::testing::RunTest {};

TEST_F(RoadReaderTest, EachReadSeesTheElementWhereItStandsNow) {
    // Each change is made between two reads by the same reader. The expected x, z and half width
    // are in world units, with the row's position and scale worked in.
    struct Case {
        const char* what;
        std::function<void(qv::GameObject& row, qv::GameObject& gate)> change;
        float x, z, halfWidth;
        const char* calculation;
    };
    const Case cases[] = {
        {"nothing changed", [](qv::GameObject&, qv::GameObject&) {}, 1, 10, 0.5f, "+10"},
        {"the gate moved",
         [](qv::GameObject&, qv::GameObject& g) {
             // World z is the row's 2 plus the gate's own 2, which gives 4.
             g.transform()->SetLocalPosition({-1, 0, 2});
         },
         -1, 4, 0.5f, "+10"},
        {"its row moved",
         [](qv::GameObject& r, qv::GameObject&) {
             // The gate itself is untouched, yet it moves with its parent: x is 2 + 1 = 3 and z is
             // 14 + 8 = 22.
             r.transform()->SetLocalPosition({2, 0, 14});
         },
         3, 22, 0.5f, "+10"},
        {"its row grew wider",
         [](qv::GameObject& r, qv::GameObject&) {
             // Scaling x by 3 moves the gate from 1 to 3 and widens its half width from 0.5 to
             // 1.5. The z scale stays 1, so z remains 10.
             r.transform()->SetLocalScale({3, 1, 1});
         },
         3, 10, 1.5f, "+10"},
        {"its box moved",
         [](qv::GameObject&, qv::GameObject& g) {
             // The element's x follows the centre of the box, not the object's origin: 1 + 0.5 =
             // 1.5.
             g.GetComponent<qv::BoxCollider>()->SetCenter({0.5f, 0, 0});
         },
         1.5f, 10, 0.5f, "+10"},
        {"its box grew",
         [](qv::GameObject&, qv::GameObject& g) {
             // A box 2 wide has a half width of 1, and its centre does not move.
             g.GetComponent<qv::BoxCollider>()->SetSize({2, 1, 1});
         },
         1, 10, 1, "+10"},
        {"its label changed",
         [](qv::GameObject&, qv::GameObject& g) { g.GetComponent<TallGate>()->calculation = "*2"; },
         1, 10, 0.5f, "*2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qv::GameObject* roadObject = qv::GameObject::Create("Road");
        Road* road = roadObject->AddComponent<Road>();
        qv::GameObject* row = qv::GameObject::Create("Row", roadObject->transform());
        row->transform()->SetLocalPosition({0, 0, 2});
        qv::GameObject* gate = qv::GameObject::Create("Gate", row->transform());
        gate->transform()->SetLocalPosition({1, 0, 8});
        gate->AddComponent<TallGate>()->calculation = "+10";
        gate->AddComponent<qv::BoxCollider>();
        RoadReader reader;
        // This first read gives the reader something to remember. Without it the second read would
        // start from nothing and could not show a stale value.
        ASSERT_EQ(reader.Read(*road, {0, 0, 0}).input.elements.size(), 1u);
        c.change(*row, *gate);
        const RoadView view = reader.Read(*road, {0, 0, 0});
        ASSERT_EQ(view.input.elements.size(), 1u);
        const RoadElement& e = view.input.elements[0];
        EXPECT_FLOAT_EQ(e.x, c.x);
        EXPECT_FLOAT_EQ(e.z, c.z);
        EXPECT_FLOAT_EQ(e.halfWidth, c.halfWidth);
        EXPECT_EQ(e.effect.first, c.calculation);
        // Removed at once rather than at the end of a frame, so the next case builds its road with
        // this one gone.
        qv::DestroyImmediate(roadObject);
    }
}

}  // namespace
}  // namespace game::bot
