// City life: the size number over bodies, the pickup rings, the townspeople and the idle-player
// pads. Objects are built in code; bodies come from the real character prefabs.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/prefab.h"
#include "engine/assets/resources.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/navigation/navigation.h"
#include "engine/physics/collider.h"
#include "engine/render/text_label_3d.h"
#include "game/city/life/circle_pickup.h"
#include "game/city/life/patrol.h"
#include "game/city/life/patrol_npc.h"
#include "game/city/life/shape_num.h"
#include "game/city/life/upgrade_player_tile.h"
#include "game/core/event_manager.h"
#include "game/core/game_manager.h"
#include "game/run/gates/road_contact.h"
#include "game/run/player.h"
#include "game/run/player_controller.h"
#include "tests/game/run/run_fixture.h"

namespace game {
namespace {

constexpr float kEps = 1e-3f;

// Compares axis by axis, so a failure names the axis, and each may be off by eps on its own.
// Failures are reported at these lines and not at the calling test.
void ExpectNear(const qv::Vec3& a, const qv::Vec3& b, float eps = kEps) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Height and weight each count in hundredths above a base of 0.2, with anything below the base cut
// to 0 before the two are added. For 0.1 and 0.5 that gives 0 + 30; without the separate cut the
// height would take 10 away.
TEST(ShapeNumNumbers, HundredthsAboveTheBaseTallAndWeightAdded) {
    struct Row {
        float tall, weight;
        int32_t shown;
    } rows[] = {
        {0.45f, 0.25f, 30},                      // 25 + 5
        {0.2f, 0.2f, 0},                         // the base body shows nothing
        {0.1f, 0.5f, 30},                        // a part under the base counts as 0, not as a debt
        {-0.3f, -0.1f, 0},                       // a dead body shows 0
        {1.0f, 0.2f, 80},   {0.333f, 0.2f, 13},  // truncated, not rounded
    };
    for (const Row& r : rows)
        EXPECT_EQ(ShapeNum::SizeNumber(r.tall, r.weight), r.shown) << r.tall << " / " << r.weight;
}

// Slots are spread over 360 degrees by index, at the height of the centre. With ten slots, number
// 2 lies at 2 * 36 = 72 degrees, and with four slots number 1 lies at 90 degrees, straight along
// z. The centre is off the origin so that a forgotten offset shows.
TEST(CirclePickupSlots, TheRingStartsOnTheXAxisAndGoesRoundEvenly) {
    const qv::Vec3 centre{3, 2, -1};
    ExpectNear(CirclePickup::SlotPosition(centre, 10, 0, 10), centre + qv::Vec3(10, 0, 0));
    const float a = 72.f * 3.14159265f / 180.f;
    ExpectNear(CirclePickup::SlotPosition(centre, 10, 2, 10),
               centre + qv::Vec3(std::cos(a), 0, std::sin(a)) * 10.f);
    ExpectNear(CirclePickup::SlotPosition(centre, 4, 1, 4), centre + qv::Vec3(0, 0, 4));
}

// Records task, sound and effect reports in lists instead of relying on their real outcome, and
// builds the city objects in code. Tests call the trigger handlers directly with the player's
// collider, so no physical overlap has to be staged.
class CityLifeTest : public testing::RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        // The probes are static and capture this fixture, so TearDown has to reset them before the
        // fixture is destroyed.
        RoadFeedbackProbe::onTask = [this](int type, int q) { tasks.push_back({type, q}); };
        RoadFeedbackProbe::onSound = [this](const std::string& name) { sounds.push_back(name); };
        RoadFeedbackProbe::onEffect = [this](const std::string& name) { effects.push_back(name); };
        // The kept size is static too. It is cleared before and after each test, so a size saved
        // by one test does not reach the next.
        PlayerController::keepSize = false;
        PlayerController::keepTall = PlayerController::keepWidth = 0;
    }
    void TearDown() override {
        RoadFeedbackProbe::Reset();
        PlayerController::keepSize = false;
        PlayerController::keepTall = PlayerController::keepWidth = 0;
        RunTest::TearDown();
    }
    // Creates the player from its prefab and makes it the manager's current player. The frame in
    // between lets its startup finish before anyone asks for its body. A missing prefab is
    // reported with EXPECT, as ASSERT cannot be used in a function that returns a value.
    PlayerController* SpawnPlayer() {
        auto prefab = qv::Resources::Load<qv::Prefab>("Prefabs/PlayerController");
        EXPECT_TRUE(prefab && prefab->root);
        qv::GameObject* go = qv::Instantiate(prefab->root.get());
        Frames(1);
        auto* pc = go->GetComponent<PlayerController>();
        GameManager::Instance()->SetPlayerController(pc);
        return pc;
    }
    static qv::Collider* ColliderOf(PlayerController* pc) {
        return pc->GetComponent<qv::Collider>();
    }
    // Only announces the city to the listeners; SetInCity on the manager is not called here.
    static void EnterCity() {
        EventManager::Instance()->PostNotification(GameEvent::OnSetInCity, nullptr);
    }
    void Seconds(double s) { qv::testing::StepSeconds(*world, s); }

    CirclePickup* MakeRing(float odds, int32_t num, float radius) {
        qv::GameObject* go = qv::GameObject::Create("Ring");
        // Odds, count and radius must be set before activation, when the ring starts up and hides
        // itself until the city event.
        go->SetActive(false);
        // Away from the origin, so that objects placed or turned around the world centre would be
        // noticed.
        go->transform()->SetPosition({5, 1, 5});
        auto* ring = go->AddComponent<CirclePickup>();
        ring->prefab = qv::Resources::Load<qv::Prefab>("Prefabs/City/RingGem");
        ring->odds = odds;
        ring->num = num;
        ring->radius = radius;
        go->SetActive(true);
        return ring;
    }

    /// A townsperson as the maps build it: trigger, walker, body from the character prefab,
    /// size number, and patrol points at `points`, on a patch of walkable ground.
    PatrolNpc* MakeNpc(const std::vector<qv::Vec3>& points) {
        // One patch of ground serves all the townspeople of a test. The pointer starts as null in
        // each test because the framework creates a new fixture every time.
        if (!ground) {
            ground = qv::GameObject::Create("Ground");
            ground->AddComponent<qv::NavMeshSurface>();
            qv::GameObject* slab = qv::GameObject::Create("Slab", ground->transform());
            // With a thickness of 1 the top lies at y 0, where the patrol points are. The slab
            // reaches from 12 to 32 in x and from -10 to 10 in z, and points have to stay within
            // that.
            slab->transform()->SetPosition({22, -0.5f, 0});
            slab->AddComponent<qv::BoxCollider>()->SetSize({20, 1, 20});
        }
        qv::GameObject* go = qv::GameObject::Create("Npc");
        // The walker, body, number and points are all attached before activation, so the
        // townsperson's startup finds them complete.
        go->SetActive(false);
        go->transform()->SetPosition(points.front());
        auto* box = go->AddComponent<qv::BoxCollider>();
        box->SetTrigger(true);
        go->AddComponent<qv::NavMeshAgent>()->speed = 4;
        auto body = qv::Resources::Load<qv::Prefab>("Skins/Default");
        EXPECT_TRUE(body && body->root);
        qv::Instantiate(body->root.get(), go->transform());
        qv::GameObject* num = qv::GameObject::Create("Num", go->transform());
        auto* shape = num->AddComponent<ShapeNum>();
        // The label sits on the same object as the number, so moving and scaling that object
        // carries the text along.
        shape->shapeNumText = num->AddComponent<qv::TextLabel3D>();
        auto* npc = go->AddComponent<PatrolNpc>();
        npc->shapeNum = shape;
        for (const qv::Vec3& p : points) {
            // Points are separate root objects. As children of the townsperson they would move
            // with it and could not be reached.
            qv::GameObject* point = qv::GameObject::Create("Point");
            point->transform()->SetPosition(p);
            npc->patrolPoints.emplace_back(point->transform());
        }
        go->SetActive(true);
        return npc;
    }

    /// An idle-player pad: the pad object, the tile under it with its stand, number and panel.
    UpgradePlayerTile* MakeIdleTile(bool keep, const std::string& tall, const std::string& width) {
        // The tile is a child of the pad because it acts on its parent: stepping on the tile
        // scales the pad, and claiming it hides the pad.
        qv::GameObject* pad = qv::GameObject::Create("Pad");
        qv::GameObject* go = qv::GameObject::Create("Tile", pad->transform());
        go->SetActive(false);
        auto* box = go->AddComponent<qv::BoxCollider>();
        box->SetTrigger(true);
        qv::GameObject* stand = qv::GameObject::Create("ModelPos", go->transform());
        qv::GameObject* claim = qv::GameObject::Create("Claim", go->transform());
        qv::GameObject* num = qv::GameObject::Create("Num", go->transform());
        auto* tile = go->AddComponent<UpgradePlayerTile>();
        tile->keepSize = keep;
        // Growth is given as text in hundredths: "+30" adds 0.3 to the height, "-10" asks for
        // shrinking, and an empty string leaves that measure alone.
        tile->calculateTall = tall;
        tile->calculateWidth = width;
        tile->modelPos = stand->transform();
        tile->claimTran = claim->transform();
        tile->shapeNum = num->AddComponent<ShapeNum>();
        go->SetActive(true);
        return tile;
    }

    // One task report, with the two numbers in the order in which the probe receives them.
    struct Report {
        int type, quantity;
    };
    qv::GameObject* ground = nullptr;
    std::vector<Report> tasks;
    std::vector<std::string> sounds, effects;
};

TEST_F(CityLifeTest, RingIsHiddenUntilTheCityAndThenLaidOutWithCollidersOff) {
    CirclePickup* ring = MakeRing(1, 10, 10);
    EXPECT_FALSE(ring->gameObject()->activeSelf());
    // Nothing is created before the city opens; the objects are made by the event.
    EXPECT_TRUE(ring->objects.empty());
    EnterCity();
    EXPECT_TRUE(ring->gameObject()->activeSelf());
    EXPECT_TRUE(ring->refreshed);
    ASSERT_EQ(ring->objects.size(), 10u);
    const qv::Vec3 centre = ring->transform()->position();
    ExpectNear(ring->objects[0]->transform()->position(), centre + qv::Vec3(10, 0, 0));
    for (const auto& h : ring->objects) {
        EXPECT_EQ(h->transform()->parent(), ring->transform());
        auto* col = h->GetComponent<qv::Collider>();
        ASSERT_NE(col, nullptr);
        // The ring's objects start with their colliders disabled, so being laid out does not make
        // them collectable yet.
        EXPECT_FALSE(col->enabled());
    }
}

TEST_F(CityLifeTest, RingWithNoOddsStaysEmpty) {
    // Odds of 0 switch the ring off, while the 1 used in the other ring tests makes it appear.
    CirclePickup* ring = MakeRing(0, 10, 10);
    EnterCity();
    // The draw is exactly 0 only once in a very long while; a few tries all stay empty.
    EXPECT_FALSE(ring->refreshed);
    EXPECT_TRUE(ring->objects.empty());
}

TEST_F(CityLifeTest, RingTurnsAroundItsCentreKeepingItsRadius) {
    CirclePickup* ring = MakeRing(1, 4, 3);
    // Degrees per second, set before the event that lays the ring out.
    ring->rotationSpeed = 90;
    EnterCity();
    const qv::Vec3 centre = ring->transform()->position();
    Seconds(1);
    for (const auto& h : ring->objects) {
        const qv::Vec3 offset = h->transform()->position() - centre;
        // Length and height are checked apart: a ring that drifts changes the length, and one that
        // tilts changes y.
        EXPECT_NEAR(glm::length(offset), 3, 1e-2);
        EXPECT_NEAR(offset.y, 0, 1e-3);
    }
    // A quarter turn in a second: the first one has left the x axis by about 90 degrees.
    const qv::Vec3 first = ring->objects[0]->transform()->position() - centre;
    // The sign is ignored, so either direction of turning passes. The tolerance of 0.2 on a radius
    // of 3 accepts about 21 degrees around the quarter turn.
    EXPECT_NEAR(std::abs(first.z), 3, 0.2);
}

TEST_F(CityLifeTest, SizeNumberFloatsOverItsBodyAndShowsItsGrowth) {
    SpawnPlayer();
    PatrolNpc* npc = MakeNpc({{20, 0, 0}, {20, 0, 10}});
    ShapeNum* number = npc->shapeNum.Get();
    ASSERT_NE(number, nullptr);
    // The number found the townsperson's body by itself; MakeNpc does not set it.
    EXPECT_EQ(number->GetShape(), npc->model.Get());
    EXPECT_FALSE(number->gameObject()->activeInHierarchy());
    EnterCity();
    EXPECT_TRUE(number->gameObject()->activeInHierarchy());
    // The position over the body and the text are brought up to date by the frame.
    Frames(1);
    Player* body = npc->model.Get();
    ExpectNear(number->transform()->position(), body->transform()->position() + qv::Vec3(0, 3, 0));
    EXPECT_EQ(number->shapeNumText->text, std::to_string(number->GetShapeNum()));
    // The body is grown by the random grade at the start, so the number read back from its size
    // equals that grade.
    EXPECT_EQ(number->GetShapeNum(), npc->randomGrade);
    ExpectNear(number->transform()->localScale(), {2, 2, 0});
}

TEST_F(CityLifeTest, SizeNumberUnderThePlayerFollowsTheCurrentPlayer) {
    PlayerController* pc = SpawnPlayer();
    qv::GameObject* num = qv::GameObject::Create("Num", pc->transform());
    auto* number = num->AddComponent<ShapeNum>();
    number->shape = nullptr;  // nobody set it: the player's tag on the parent is enough
    EXPECT_EQ(number->GetShape(), pc->GetPlayer());
    // 0.45 and 0.25 lie 25 and 5 hundredths above the base, which gives the 30 below.
    pc->GetPlayer()->Tall = 0.45f;
    pc->GetPlayer()->Weight = 0.25f;
    EXPECT_EQ(number->GetShapeNum(), 30);

    // Has no parent to search for a body, so the number falls back to 0 and does not fail.
    qv::GameObject* loose = qv::GameObject::Create("Loose");
    EXPECT_EQ(loose->AddComponent<ShapeNum>()->GetShapeNum(), 0) << "no body shows 0";
}

TEST_F(CityLifeTest, TownspersonWalksItsPointsInALoop) {
    PatrolNpc* npc = MakeNpc({{20, 0, 0}, {24, 0, 0}, {24, 0, 4}});
    EnterCity();
    // The grade is random, so only its range can be checked, and both ends belong to it.
    EXPECT_GE(npc->randomGrade, PatrolNpc::kMinGrade);
    EXPECT_LE(npc->randomGrade, PatrolNpc::kMaxGrade);
    // At the first point already: it heads for the second at once, then goes round in order.
    Frames(2);
    std::vector<int32_t> visited{npc->currentPatrolPointIndex};
    // 160 steps of 0.05 s make the 8 s. At 4 m/s a step covers at most 0.2 m of a leg of 4 m or
    // more, so no change of target is missed between two samples.
    for (int step = 0; step < 160; ++step) {
        Seconds(0.05);
        if (npc->currentPatrolPointIndex != visited.back())
            visited.push_back(npc->currentPatrolPointIndex);
    }
    // 8 s at up to 4 m/s, slowing into each point and speeding up out of it: round the
    // 13.7 metre loop once and well into the second round.
    ASSERT_GE(visited.size(), 5u);
    // Each target must be the next index, with 2 followed by 0 as (2 + 1) % 3.
    for (size_t i = 0; i + 1 < visited.size(); ++i)
        EXPECT_EQ(visited[i + 1], (visited[i] + 1) % 3) << "step " << i;
    EXPECT_EQ(visited[0], 1);
}

TEST_F(CityLifeTest, CatchingATownspersonGrowsThePlayerByItsBonus) {
    PlayerController* pc = SpawnPlayer();
    Player* player = pc->GetPlayer();
    PatrolNpc* npc = MakeNpc({{20, 0, 0}, {20, 0, 8}});
    EnterCity();
    // Replaces the random grade with a known one: 12 hundredths have to arrive as 0.12 of height.
    npc->randomGrade = 12;
    const float before = player->Tall;
    // A handle turns empty when its object is destroyed, whereas the raw npc pointer must not be
    // used after the catch.
    qv::Handle<qv::GameObject> npcObject(npc->gameObject());

    npc->OnTriggerEnter(nullptr);  // not the player: nothing
    EXPECT_TRUE(npcObject->activeSelf());

    npc->OnTriggerEnter(ColliderOf(pc));
    EXPECT_NEAR(player->Tall, before + 0.12f, 1e-4);
    ASSERT_EQ(tasks.size(), 1u);
    EXPECT_EQ(tasks[0].type, 11);
    EXPECT_EQ(tasks[0].quantity, 1);
    EXPECT_EQ(sounds, std::vector<std::string>{"levelup"});
    EXPECT_EQ(effects, std::vector<std::string>{"NovaBlue"});
    // The object is removed with the frame and not inside the trigger call.
    Frames(1);
    EXPECT_FALSE(npcObject.Get()) << "a caught townsperson is gone";
}

TEST_F(CityLifeTest, GrowthTileShowsItsGrowthAndGivesItToThePlayer) {
    PlayerController* pc = SpawnPlayer();
    Player* player = pc->GetPlayer();
    UpgradePlayerTile* tile = MakeIdleTile(false, "+30", "");
    EXPECT_FALSE(tile->gameObject()->activeSelf());
    // The collider stays off until the city opens, so the tile cannot be triggered during the run.
    EXPECT_FALSE(tile->col->enabled());
    EnterCity();
    EXPECT_TRUE(tile->col->enabled());
    ASSERT_TRUE(tile->model);
    // The tile's own model previews the result from the base size: 30 hundredths more height and
    // an unchanged weight.
    EXPECT_NEAR(tile->model->Tall, Player::baseTall + 0.3f, 1e-4);
    EXPECT_NEAR(tile->model->Weight, Player::baseWeight, 1e-4);
    EXPECT_EQ(tile->shapeNum->shape.Get(), tile->model.Get());

    // The growth is added to the size the player has now and does not replace it with the
    // preview's size, so both values are noted first.
    const float tall = player->Tall, weight = player->Weight;
    // Called directly, which grants the reward without standing on the tile or going through its
    // panel.
    tile->_rvIdlePlayer();
    EXPECT_NEAR(player->Tall, tall + 0.3f, 1e-4);
    EXPECT_NEAR(player->Weight, weight, 1e-4);
    EXPECT_FALSE(PlayerController::keepSize);
    EXPECT_EQ(sounds, std::vector<std::string>{"levelup"});
    EXPECT_FALSE(tile->transform()->parent()->gameObject()->activeSelf()) << "the pad is gone";
    ASSERT_EQ(tasks.size(), 1u) << "a booster taken in the city";
    EXPECT_EQ(tasks[0].type, 15);
    EXPECT_EQ(tasks[0].quantity, 1);
}

TEST_F(CityLifeTest, AGrowthTileThatShrinksCountsNoBooster) {
    SpawnPlayer();
    // A change of -10 hundredths goes through the same claim, but only growth is reported as a
    // task.
    UpgradePlayerTile* tile = MakeIdleTile(false, "-10", "");
    EnterCity();
    tile->_rvIdlePlayer();
    EXPECT_TRUE(tasks.empty());
}

TEST_F(CityLifeTest, SizeKeepingTileMirrorsThePlayerAndKeepsTheSizeForTheNextLevel) {
    PlayerController* pc = SpawnPlayer();
    Player* player = pc->GetPlayer();
    UpgradePlayerTile* tile = MakeIdleTile(true, "", "");
    EnterCity();
    ASSERT_TRUE(tile->model);
    // Changed after the model was created, so the model has to follow the player and cannot rely
    // on a copy made at the start.
    player->Tall = 0.65f;
    player->Weight = 0.4f;
    Frames(1);
    EXPECT_FLOAT_EQ(tile->model->Tall, 0.65f) << "grown in the same frame";
    EXPECT_FLOAT_EQ(tile->model->Weight, 0.4f);

    tile->_rvIdlePlayer();
    // The size is stored in static members and so outlives this player object, which is how it can
    // reach the next level.
    EXPECT_TRUE(PlayerController::keepSize);
    EXPECT_FLOAT_EQ(PlayerController::keepTall, 0.65f);
    EXPECT_FLOAT_EQ(PlayerController::keepWidth, 0.4f);
    // Claiming this kind of tile also leaves the city, unlike the growth tile, which only reports
    // its task.
    EXPECT_FALSE(GameManager::Instance()->inCity);
    EXPECT_FALSE(tile->transform()->parent()->gameObject()->activeSelf());
}

TEST_F(CityLifeTest, StandingOnTheTileGrowsThePadAndPopsTheClaimPanel) {
    PlayerController* pc = SpawnPlayer();
    UpgradePlayerTile* tile = MakeIdleTile(false, "+30", "");
    EnterCity();
    qv::Transform* pad = tile->transform()->parent();
    // The panel is scaled to nothing before the first contact, so it is invisible without being
    // inactive.
    ExpectNear(tile->claimTran->localScale(), {0, 0, 0});
    tile->OnTriggerEnter(ColliderOf(pc));
    EXPECT_TRUE(tile->isTriggerEnter);
    // Half a second gives both scale animations time to finish; the checks are on final values
    // only.
    Seconds(0.5);
    ExpectNear(pad->localScale(), {1.2f, 1.2f, 1.2f});
    ExpectNear(tile->claimTran->localScale(), UpgradePlayerTile::kClaimShown);
    // Leaving runs the same animations backwards, and the pad returns to its normal size of 1
    // while the panel shrinks to 0.
    tile->OnTriggerExit(ColliderOf(pc));
    Seconds(0.5);
    EXPECT_FALSE(tile->isTriggerEnter);
    ExpectNear(pad->localScale(), {1, 1, 1});
    ExpectNear(tile->claimTran->localScale(), {0, 0, 0});
}

// With a rest of 0.5 s and a trip of 1 s the mover rests until 0.5, travels until 1.5, rests until
// 2, returns until 3 and rests until 3.5. The checks fall at about 0.3, 1, 2 and 3.3 s, which
// gives z 0, 2, 4 and 0.
TEST_F(CityLifeTest, MoverGoesToTheEndAndBackRestingAtEachEnd) {
    qv::GameObject* go = qv::GameObject::Create("Mover");
    go->SetActive(false);
    auto* mover = go->AddComponent<Patrol>();
    // The mover drives its own object here; the ends are compared with the local position.
    mover->move = go->transform();
    mover->start = {0, 0, 0};
    mover->end = {0, 0, 4};
    mover->time = 1;
    mover->sleep = 0.5f;
    go->SetActive(true);
    // One frame lets the mover start before the timed steps begin. It adds a little to every later
    // time, which the tolerances absorb.
    Frames(1);
    Seconds(0.3);
    ExpectNear(go->transform()->localPosition(), {0, 0, 0}, 1e-2);  // resting
    Seconds(0.7);                                                   // halfway out
    EXPECT_NEAR(go->transform()->localPosition().z, 2, 0.3);
    Seconds(1.0);  // at the end, resting
    EXPECT_NEAR(go->transform()->localPosition().z, 4, 0.1);
    Seconds(1.3);  // back at the start and round again
    EXPECT_NEAR(go->transform()->localPosition().z, 0, 0.3);
}

}  // namespace
}  // namespace game
