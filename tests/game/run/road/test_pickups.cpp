// Gems and their level counters, the portal crossing, the bonus area and the small props.
#include "engine/core/input.h"
#include "game/core/event_manager.h"
#include "game/core/game_manager.h"
#include "game/core/profile.h"
#include "game/level/road.h"
#include "game/run/finish_line_flags.h"
#include "game/run/pickups/gem.h"
#include "game/run/pickups/portal.h"
#include "game/run/pickups/portal_transition.h"
#include "game/run/pickups/portal_view.h"
#include "game/run/pickups/ship_shake.h"
#include "game/run/player_controller.h"
#include "tests/game/run/road/road_fixture.h"

namespace game {
namespace {

using testing::RoadTest;
using testing::Runner;

TEST_F(RoadTest, GemsAddCoinsAtOnceAndFillTheLevelCounters) {
    // The counters are static and carry over from earlier tests, so the exact totals below need a
    // reset.
    Gem::ResetCounters();
    Runner r = MakeRunner();
    // The profile may already hold coins, so the gain is measured from here.
    const int coins = Profile::Instance()->Coins();
    std::vector<Gem*> gems;
    for (float multi : {0.5f, 1.f, 2.f}) {
        Gem* gem = MakeTrigger<Gem>("Gem");
        gem->multi = multi;
        gem->model = qv::GameObject::Create("Model", gem->transform());
        gems.push_back(gem);
    }
    Frames(1);
    for (Gem* gem : gems)
        gem->OnTriggerEnter(r.capsule);
    // Each gem counts as one in Earned, in the coins and in the task, whatever its `multi`. Only
    // Bonus adds up the multipliers: 0.5 + 1 + 2 = 3.5.
    EXPECT_EQ(Gem::Earned, 3);
    EXPECT_FLOAT_EQ(Gem::Bonus, 3.5f);
    EXPECT_EQ(Profile::Instance()->Coins(), coins + 3);
    EXPECT_EQ(TaskUnits(1), 3);
    for (Gem* gem : gems) {
        EXPECT_FALSE(gem->col->enabled()) << "spent: its space no longer reacts";
        EXPECT_FALSE(gem->model->activeSelf());
    }
}

TEST_F(RoadTest, AGemInTheCityCountsTheCityTaskAndStillTheLevelCounters) {
    Gem::ResetCounters();
    GameManager::Instance()->inCity = true;
    Runner r = MakeRunner();
    Gem* gem = MakeTrigger<Gem>("Gem");
    Frames(1);
    gem->OnTriggerEnter(r.capsule);
    // In the city the gem's task unit moves from type 1 to type 16 and isn't counted in both.
    EXPECT_EQ(TaskUnits(16), 1);
    EXPECT_EQ(TaskUnits(1), 0);
    EXPECT_EQ(Gem::Earned, 1);
    // The flag sits on the shared GameManager. EXPECT checks don't leave the test when they fail,
    // so this line is reached either way.
    GameManager::Instance()->inCity = false;
}

// A portal pair as the level files hold it: Pair(Portal) / End(PortalView) / Portal.
struct PortalPair {
    Portal* portal = nullptr;
    // For the bonus area's way out, `entry` is the end inside the bonus area and `exit` the one
    // back on the level road.
    PortalTransition* entry = nullptr;
    PortalTransition* exit = nullptr;
};

// Builds both ends under one Portal. Each trigger sits at its holder's origin, so the portal plane
// lies at the given position, and `entering` tells a way into the bonus area from a way out of it.
PortalPair MakePair(const std::string& name, qv::Vec3 entryAt, qv::Vec3 exitAt, bool entering) {
    PortalPair p;
    auto* root = qv::GameObject::Create(name);
    p.portal = root->AddComponent<Portal>();
    p.portal->isEnterPortal = entering;
    PortalTransition* ends[2];
    qv::Vec3 at[2] = {entryAt, exitAt};
    for (int i = 0; i < 2; ++i) {
        auto* holder = qv::GameObject::Create("End" + std::to_string(i + 1), root->transform());
        holder->transform()->SetPosition(at[i]);
        holder->AddComponent<PortalView>();
        auto* end = qv::GameObject::Create("Portal", holder->transform());
        auto* box = end->AddComponent<qv::BoxCollider>();
        box->SetTrigger(true);
        // Two units deep, so an entry at z 10 reacts from 9 to 11. The tests place the runner on
        // both sides of the plane within that range.
        box->SetSize({4, 4, 2});
        ends[i] = end->AddComponent<PortalTransition>();
    }
    // The ends point at each other, so either can be the way in.
    ends[0]->exit = ends[1];
    ends[1]->exit = ends[0];
    p.entry = ends[0];
    p.exit = ends[1];
    p.portal->portal1 = ends[0];
    p.portal->portal2 = ends[1];
    return p;
}

TEST_F(RoadTest, CrossingAnOpenPortalsPlaneTeleportsToTheExitAndPostsBothEvents) {
    Runner r = MakeRunner();
    PortalPair pair = MakePair("Pair", {0, 0, 10}, {0, 0, 100}, true);
    std::vector<std::pair<GameEvent, bool>> events;
    // The same bound handler is kept in a variable because it is needed again to unregister it at
    // the end.
    auto record =
        OnEvent::Bind(this, "record", [&](GameEvent e, qv::Component*, const EventParam& p) {
            events.emplace_back(e, std::get<bool>(p));
        });
    EventManager::Instance()->AddListener(GameEvent::OnPortalTeleportBegin, record);
    EventManager::Instance()->AddListener(GameEvent::OnPortalTeleportEnd, record);
    // Init opens the entry, and a closed portal lets nobody through.
    pair.portal->Init();
    Frames(1);
    EXPECT_TRUE(pair.entry->isOpen);

    r.root->transform()->SetPosition({0.5f, 0, 9.5f});
    // Touching the trigger only starts the watch on the traveller. The teleport waits until the
    // body has moved from behind the plane, z 9.5, to beyond it, z 10.2.
    pair.entry->OnTriggerEnter(r.capsule);
    Frames(1);
    EXPECT_TRUE(events.empty()) << "not through yet";
    r.root->transform()->SetPosition({0.5f, 0, 10.2f});
    Frames(1);
    // The landing point is set from the exit and not from how far the body overshot: 100 + 1 =
    // 101, not 100.2. The sideways offset of 0.5 is kept.
    EXPECT_NEAR(r.root->transform()->position().z, 101, 0.01f) << "one unit beyond the exit";
    EXPECT_NEAR(r.root->transform()->position().x, 0.5f, 0.01f);
    EXPECT_FALSE(pair.entry->isOpen) << "the entry closes";
    EXPECT_TRUE(r.controller->ignoreUpdate);
    // ASSERT rather than EXPECT, because the next lines index into the vector and must not run
    // when it is empty.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].first, GameEvent::OnPortalTeleportBegin);
    // The flag carried by the event is that of the pair, true for one that enters the bonus area.
    EXPECT_TRUE(events[0].second);
    // The controller stays paused between the two events, and the end event comes within this
    // wait.
    Seconds(0.6);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].first, GameEvent::OnPortalTeleportEnd);
    EXPECT_FALSE(r.controller->ignoreUpdate);
    EXPECT_FALSE(pair.exit->transform()->parent()->gameObject()->activeSelf())
        << "the exit's holder is hidden";
    // The handler holds the local `events` by reference, so it has to leave the shared
    // EventManager before the vector goes out of scope.
    EventManager::Instance()->RemoveEvent(GameEvent::OnPortalTeleportBegin, record);
    EventManager::Instance()->RemoveEvent(GameEvent::OnPortalTeleportEnd, record);
}

// Off the level road's lane (the bonus road) the body keeps within the opening of the portal it
// came out of, however hard it is swiped, and a drop under where it came out loses the run.
TEST_F(RoadTest, OnTheBonusRoadTheBodyKeepsInLineWithItsPortalAndAFallLosesTheRun) {
    auto* roadObject = qv::GameObject::Create("Level");
    GameManager::Instance()->SetLevelRoad(roadObject->AddComponent<Road>());
    Runner r = MakeRunner();
    // No floor is built beyond the exit, so gravity is off to keep the body level and leave the
    // fall to the step that stages it.
    r.controller->gravity = 0;
    PortalPair pair = MakePair("Pair", {0, 0, 10}, {2, 0, 100}, true);
    pair.portal->Init();
    Frames(1);
    r.root->transform()->SetPosition({1.5f, 0, 9.5f});
    pair.entry->OnTriggerEnter(r.capsule);
    Frames(1);
    // The offset from the entry's centre, 1.5, is carried over to the exit at x 2, giving 3.5.
    r.root->transform()->SetPosition({1.5f, 0, 10.2f});
    Frames(1);
    ASSERT_NEAR(r.root->transform()->position().x, 3.5f, 0.01f) << "through, off centre";
    // The pause after the teleport must be over before swipes have an effect.
    Seconds(0.6);
    float x = 100;
    // The finger moves 20 further in each frame, 6000 in all, far more than the opening allows, so
    // the body must come to rest at the limit of 2 + halfWidth.
    for (int i = 0; i < 300; ++i) {
        qv::Input::FeedPointer(true, {x += 20, 300});
        Frames(1);
    }
    EXPECT_NEAR(r.root->transform()->position().x, 2 + pair.exit->halfWidth, 0.01f);
    EXPECT_FALSE(r.controller->fellOff);

    // The body came out at y 0, so half a unit beyond the fall depth is clearly a fall. The check
    // takes one frame.
    r.root->transform()->SetPosition({3, -(PlayerController::kFallDepth + 0.5f), 130});
    Frames(1);
    // Lifts the finger so that the held press doesn't carry over into later input.
    qv::Input::FeedPointer(false, {x, 300});
    EXPECT_TRUE(r.controller->fellOff);
    EXPECT_TRUE(FinishLineFlags::stop) << "the run is lost";
    EXPECT_NEAR(r.root->transform()->position().y, 0, 0.01f) << "back where it came out";
}

// The first half moves from 10.5 to 11 and never starts behind the plane at 10. The second moves
// from 9.5 to 10.5, which would teleport if the portal were open, so only its being closed can
// hold the traveller.
TEST_F(RoadTest, APortalIgnoresATravellerComingFromTheFrontOrAClosedPortal) {
    Runner r = MakeRunner();
    PortalPair pair = MakePair("Pair", {0, 0, 10}, {0, 0, 100}, true);
    pair.portal->Init();
    Frames(1);
    r.root->transform()->SetPosition({0, 0, 10.5f});
    pair.entry->OnTriggerEnter(r.capsule);
    r.root->transform()->SetPosition({0, 0, 11});
    Frames(1);
    EXPECT_NEAR(r.root->transform()->position().z, 11, 0.01f) << "in front all along";
    pair.entry->ClosePortal();
    r.root->transform()->SetPosition({0, 0, 9.5f});
    pair.entry->OnTriggerEnter(r.capsule);
    r.root->transform()->SetPosition({0, 0, 10.5f});
    Frames(1);
    EXPECT_NEAR(r.root->transform()->position().z, 10.5f, 0.01f) << "closed";
}

TEST_F(RoadTest, TheBonusAreaSwapsTheEntryPairForTheExitPairAndBack) {
    auto* go = qv::GameObject::Create("Bonus");
    // The bonus level is activated only once its portals and icon are assigned, as it sets up
    // which pair shows when it starts.
    go->SetActive(false);
    auto* bonus = go->AddComponent<BonusLevel>();
    PortalPair in = MakePair("In", {0, 0, 10}, {0, 0, 200}, true);
    // The way back runs from z 230 in the bonus area to z 20 on the level road, beyond the first
    // portal at z 10.
    PortalPair out = MakePair("Out", {0, 0, 230}, {0, 0, 20}, false);
    bonus->portalEnter = in.portal;
    bonus->portalOut = out.portal;
    bonus->adsIcon = qv::GameObject::Create("AdsIcon", in.portal->transform());
    go->SetActive(true);
    Frames(1);
    EXPECT_TRUE(in.portal->gameObject()->activeSelf());
    EXPECT_FALSE(out.portal->gameObject()->activeSelf());
    EventManager* bus = EventManager::Instance();
    // The events are posted by hand, so no runner is needed. True stands for the entry pair and
    // false for the exit pair. The icon goes when the crossing begins, but the pairs are swapped
    // only when it ends.
    bus->PostNotification(GameEvent::OnPortalTeleportBegin, nullptr, true);
    EXPECT_FALSE(bonus->adsIcon->activeSelf());
    bus->PostNotification(GameEvent::OnPortalTeleportEnd, nullptr, true);
    EXPECT_FALSE(in.portal->gameObject()->activeSelf());
    EXPECT_TRUE(out.portal->gameObject()->activeSelf());
    // The exit pair must be open as well as shown, or the player couldn't leave the bonus area.
    EXPECT_TRUE(out.entry->isOpen);
    bus->PostNotification(GameEvent::OnPortalTeleportEnd, nullptr, false);
    // Once the way out has been used, it is hidden again.
    EXPECT_FALSE(out.portal->gameObject()->activeSelf());
}

TEST_F(RoadTest, ShipShakeRocksWithinAFewDegrees) {
    auto* ship = qv::GameObject::Create("Ship")->AddComponent<ShipShake>();
    ship->speedX = 3;
    ship->speedZ = 5;
    float maxX = 0, maxZ = 0;
    for (int i = 0; i < 600; ++i) {
        Frames(1);
        qv::Vec3 e = ship->transform()->localEulerAngles();
        // Euler angles can come back as a full turn minus a small tilt. This folds them to the
        // size of the tilt, so 357 and -357 both give 3.
        auto wrap = [](float a) { return a > 180 ? 360 - a : (a < -180 ? 360 + a : std::abs(a)); };
        maxX = std::max(maxX, wrap(e.x));
        maxZ = std::max(maxZ, wrap(e.z));
    }
    EXPECT_LT(maxX, 4.5f);
    EXPECT_LT(maxZ, 4.5f);
    // The upper limits alone would also pass for a ship that never moves.
    EXPECT_GT(maxZ, 3.5f) << "it does rock";
}

}  // namespace
}  // namespace game
