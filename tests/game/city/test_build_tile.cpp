// Build tiles: payment steps, the display, completion, ad tiles and the reward showers. Tiles are
// built in code on a small table; the body-size cases use the real player prefab.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/prefab.h"
#include "engine/assets/resources.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/render/text_label_3d.h"
#include "game/city/build/build_reward.h"
#include "game/city/build/build_tile.h"
#include "game/city/build/flight_curve.h"
#include "game/city/build/pickup_absorption.h"
#include "game/city/build/progress_ring.h"
#include "game/city/build_data.h"
#include "game/city/city.h"
#include "game/city/city_group.h"
#include "game/core/event_manager.h"
#include "game/core/game_manager.h"
#include "game/core/profile.h"
#include "game/run/finish_line_flags.h"
#include "game/run/gates/road_contact.h"
#include "game/run/player.h"
#include "game/run/player_controller.h"
#include "tests/game/run/run_fixture.h"

namespace game {
namespace {

// One task report caught by the probe. In these tests type 21 carries coins paid, 18 body size
// paid in hundredths, and 3 a completed building.
struct Report {
    int type, quantity;
};

// Gives every test a table of four buildings and records the task reports and sounds the tiles
// send out. The table and the probes are static, so TearDown has to clear them or they would reach
// into the next test.
class BuildTileTest : public testing::RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        auto table = std::make_shared<BuildData>();
        table->BuildLockList = {{"Shop", BuildTile::kCoins, 300},
                                {"Gym", BuildTile::kTall, 60},
                                {"Kiosk", BuildTile::kAds, 3},
                                {"Tiny", BuildTile::kCoins, 8}};
        BuildTile::buildData = table;
        // Both probes write into this fixture through a captured pointer, which is why TearDown
        // resets them while the fixture still exists.
        RoadFeedbackProbe::onTask = [this](int type, int q) { reports.push_back({type, q}); };
        RoadFeedbackProbe::onSound = [this](const std::string& name) { sounds.push_back(name); };
        // These flags are static too, and a value left by an earlier test would otherwise carry
        // over.
        PlayerController::keepSize = false;
        FinishLineFlags::stop = false;
    }
    void TearDown() override {
        BuildTile::buildData.reset();
        RoadFeedbackProbe::Reset();
        RunTest::TearDown();
    }

    /// A tile as the city maps build it: trigger, display with ring and texts, hidden building.
    BuildTile* MakeTile(const std::string& name, bool withPickups = false) {
        qv::GameObject* go = qv::GameObject::Create("Tile_" + name);
        // The object stays inactive while the tile is wired up, because on activation the tile
        // looks up its name and sets its display and building.
        go->SetActive(false);
        auto* box = go->AddComponent<qv::BoxCollider>();
        box->SetTrigger(true);
        qv::GameObject* display = qv::GameObject::Create("Display", go->transform());
        qv::GameObject* ring = qv::GameObject::Create("Ring", display->transform());
        qv::GameObject* percent = qv::GameObject::Create("Percent", display->transform());
        qv::GameObject* count = qv::GameObject::Create("Count", display->transform());
        // The reward test measures landing places from this label, so it is set apart from the
        // tile's origin.
        count->transform()->SetLocalPosition({0, 0.3f, -3});
        qv::GameObject* building = qv::GameObject::Create("Building", go->transform());
        // An uneven scale, so that a building popped back to its own size can be told from one
        // reset to 1, 1, 1.
        building->transform()->SetLocalScale({2, 3, 2});
        auto* tile = go->AddComponent<BuildTile>();
        tile->buildName = name;
        tile->canvas = display;
        tile->build = building;
        tile->RoundImg = ring->AddComponent<ProgressRing>();
        tile->RoundText = percent->AddComponent<qv::TextLabel3D>();
        tile->unlockNum = count->AddComponent<qv::TextLabel3D>();
        tile->rewardGem = qv::Resources::Load<qv::Prefab>("Prefabs/City/RewardGem");
        // With these templates a payment flies to the tile and sits in cacheGrade until it lands.
        // Without them it lands at once, which keeps the simpler tests free of flight times.
        if (withPickups) {
            tile->pickupAbsorptionGem = qv::Resources::Load<qv::Prefab>("Prefabs/City/PickupGem");
            tile->pickupAbsorptionShape =
                qv::Resources::Load<qv::Prefab>("Prefabs/City/PickupShape");
        }
        go->SetActive(true);
        return tile;
    }
    PlayerController* SpawnPlayer() {
        auto prefab = qv::Resources::Load<qv::Prefab>("Prefabs/PlayerController");
        EXPECT_TRUE(prefab && prefab->root);
        qv::GameObject* go = qv::Instantiate(prefab->root.get());
        Frames(1);
        auto* pc = go->GetComponent<PlayerController>();
        GameManager::Instance()->SetPlayerController(pc);
        return pc;
    }
    // Quantities of one report type in the order they arrived, so a test can compare the whole run
    // of payments.
    std::vector<int> Quantities(int type) const {
        std::vector<int> out;
        for (const Report& r : reports)
            if (r.type == type) out.push_back(r.quantity);
        return out;
    }
    int Count(const std::string& sound) const {
        int n = 0;
        for (const std::string& s : sounds)
            n += s == sound;
        return n;
    }
    static Profile& profile() { return *Profile::Instance(); }
    void Seconds(double s) { qv::testing::StepSeconds(*world, s); }

    std::vector<Report> reports;
    std::vector<std::string> sounds;
};

// The number of steps is total time over interval: 6 / 0.16 = 37.5. A target of 300 then needs 8 a
// step, 37 fits in steps of 1, and 38 already needs 2.
TEST(BuildTileNumbers, StepSizeIsTheTargetOverThePaymentStepsRoundedUp) {
    struct Row {
        int32_t target;
        float interval, total;
        int32_t step;
    } rows[] = {
        {300, 0.16f, 6, 8},   {150, 0.16f, 6, 4},   {20, 0.16f, 6, 1}, {37, 0.16f, 6, 1},
        {38, 0.16f, 6, 2},    {2500, 0.16f, 6, 67}, {0, 0.16f, 6, 0},  {100, 0.5f, 5, 10},
        {100, 0.16f, 0, 100},  // no payment time: one step pays it all
    };
    auto table = std::make_shared<BuildData>();
    BuildTile::buildData = table;
    for (const Row& r : rows) {
        // The static pointer shares this table, so replacing the list here is enough for the next
        // tile to see the new target.
        table->BuildLockList = {{"B", 0, r.target}};
        BuildTile tile;
        tile.buildName = "B";
        tile.consumeInterval = r.interval;
        tile.totalConsumeTime = r.total;
        EXPECT_EQ(tile.CalculateMaxAddGrade(), r.step) << r.target << " " << r.total;
    }
    BuildTile::buildData.reset();
}

// Halves go to the even neighbour: 1/8 is 12.5 and gives 12, 3/8 is 37.5 and gives 38. So 299 of
// 300 reads 100 although a grade is still due, and the text cannot serve as the test for
// completion. A target of 0 gives 100 without a division.
TEST(BuildTileNumbers, PercentRoundsToNearestWithHalvesToEven) {
    struct Row {
        int32_t grade, target, percent;
    } rows[] = {{1, 8, 12},   {3, 8, 38},     {5, 8, 62},      {7, 8, 88},  {0, 300, 0},
                {20, 300, 7}, {150, 300, 50}, {299, 300, 100}, {1, 200, 0}, {1, 0, 100}};
    for (const Row& r : rows)
        EXPECT_EQ(BuildTile::ProgressPercent(r.grade, r.target), r.percent)
            << r.grade << "/" << r.target;
}

TEST(BuildTileNumbers, FlightStartsAtTheStartEndsAtTheEndAndSlowsOnArrival) {
    const qv::Vec3 a(0, 0, 0), c(0, 10, 0), b(10, 0, 0);
    EXPECT_EQ(BuildReward::BezierCurve(a, c, b, 0), a);
    // At the end the curve's terms are summed in floats, so this end gets a small tolerance while
    // the start must match exactly.
    EXPECT_LT(glm::distance(BuildReward::BezierCurve(a, c, b, 1), b), 1e-5f);
    // Both last control points are the end: the last tenth covers less ground than the first.
    const float first = glm::distance(BuildReward::BezierCurve(a, c, b, 0.1f), a);
    const float last = glm::distance(BuildReward::BezierCurve(a, c, b, 0.9f), b);
    EXPECT_LT(last, first);
    EXPECT_EQ(FlightT(0.5f, 0), 1.f) << "a flight of no duration is already there";
}

TEST_F(BuildTileTest, ANewTileShowsTheSavedGradeAgainstItsTarget) {
    // The grade has to be in the profile before the tile is made, since the tile shows it from the
    // start.
    profile().AddBuildGrade("Tiny", 3);
    BuildTile* tile = MakeTile("Tiny");
    EXPECT_FALSE(tile->unlocked);
    EXPECT_TRUE(tile->canvas->activeSelf());
    EXPECT_FALSE(tile->build->activeSelf());
    EXPECT_EQ(tile->RoundText->text, "38%");
    // The ring is filled from the rounded percent, 0.38, and not from the exact 3/8 = 0.375, so
    // ring and text agree.
    EXPECT_FLOAT_EQ(tile->RoundImg->fillAmount, 0.38f);
    EXPECT_EQ(tile->unlockNum->text, "3/8");
}

// An unknown name gives type -1 and a target of 0, which a grade of 0 already meets. The tile
// opens its building at once, but a building found complete is not one just completed, so there is
// no report and no sound.
TEST_F(BuildTileTest, ANameWithoutAnEntryIsCompleteFromTheStartWithoutCelebrating) {
    BuildTile* tile = MakeTile("Nowhere");
    EXPECT_EQ(tile->GetConsumeType(), -1);
    EXPECT_EQ(tile->GetConsumeNum(), 0);
    EXPECT_TRUE(tile->unlocked);
    EXPECT_FALSE(tile->col->enabled());
    EXPECT_TRUE(tile->build->activeSelf());
    EXPECT_FALSE(tile->canvas->activeSelf());
    // Time for a delayed celebration to show itself, if one had been scheduled.
    Seconds(2);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(Count("win"), 0);
}

TEST_F(BuildTileTest, PlentyOfCoinsPaysEightsThenTheRestAndCompletesOnTheLastArrival) {
    SpawnPlayer();
    profile().SetCoins(1000);
    BuildTile* tile = MakeTile("Shop", true);
    tile->Consume();
    // The 38 steps take 6.08 s, so at 6.2 s everything is paid but the last pickups have not
    // arrived.
    Seconds(6.2);  // 38 steps of 0.16 s
    std::vector<int> paid = Quantities(21);
    ASSERT_EQ(paid.size(), 38u);
    for (size_t i = 0; i + 1 < paid.size(); ++i)
        EXPECT_EQ(paid[i], 8) << i;
    // 37 payments of 8 make 296, which leaves 4 for the last one.
    EXPECT_EQ(paid.back(), 4);
    EXPECT_EQ(profile().Coins(), 700);
    EXPECT_FALSE(tile->unlocked) << "the last pickups are still in the air";
    EXPECT_GT(tile->cacheGrade, 0);
    EXPECT_EQ(profile().GetBuildGrade("Shop"), 300) << "saved with the payments";
    // The profile holds the full 300 as soon as it is paid. The tile shows that less what is still
    // flying, so shown and flying grades add up to the saved one.
    EXPECT_EQ(tile->ShownGrade() + tile->cacheGrade, 300);

    Seconds(1);
    EXPECT_TRUE(tile->unlocked);
    EXPECT_EQ(tile->cacheGrade, 0);
    EXPECT_EQ(profile().GetBuildGrade("Shop"), 300);
    EXPECT_EQ(Count("diamond"), 38) << "one per arrival";
    EXPECT_EQ(Count("win"), 1);
    EXPECT_EQ(Quantities(3), std::vector<int>{1});
    EXPECT_TRUE(tile->build->activeSelf());
    EXPECT_FALSE(tile->canvas->activeSelf());
    EXPECT_FALSE(tile->col->enabled());
    EXPECT_FALSE(tile->IsInvoking("ProcessConsume"));
    // Lets the building's pop finish, after which its scale must be back to exactly what the map
    // gave it.
    Seconds(0.5);
    EXPECT_EQ(tile->build->transform()->localScale(), qv::Vec3(2, 3, 2)) << "popped back";
    EXPECT_TRUE(profile().DisableTask().empty())
        << "without a city group nothing counts as all built";
}

// Gym and Kiosk have entries in the table and are still unbuilt, yet the tasks end here: what
// counts as all built is the group's own two lists, Tiny and Shop.
TEST_F(BuildTileTest, TheLastListedBuildingEndsTheBuildTasksAndStartsTheCelebration) {
    profile().AddBuildGrade("Shop", 300);
    qv::GameObject* go = qv::GameObject::Create("CityGroup");
    // Inactive until its lists are filled, so the group does not start up with empty ones.
    go->SetActive(false);
    auto* group = go->AddComponent<CityGroup>();
    group->buildDataAsset = BuildTile::buildData;
    group->buildUnlocksForSecondCity = {"Tiny"};
    group->buildUnlocksForThirdCity = {"Shop"};
    go->SetActive(true);
    ASSERT_EQ(group->curCityIdx, 0);
    int celebrations = 0;
    EventManager::Instance()->AddListener(
        GameEvent::OnPlayCityUnlock,
        OnEvent::Bind(this, "count",
                      [&](GameEvent, qv::Component*, const EventParam&) { ++celebrations; }));

    profile().SetCoins(100);
    BuildTile* tile = MakeTile("Tiny");
    tile->Consume();
    // Tiny needs 8 steps of one coin, 1.28 s in all.
    Seconds(1.5);
    ASSERT_TRUE(tile->unlocked);
    // The completion report is itself of type 3, one of the types switched off next, so it has to
    // go out first.
    EXPECT_EQ(Quantities(3), std::vector<int>{1}) << "reported once, before the types go";
    for (int type : {3, 18, 21})
        EXPECT_NE(std::find(profile().DisableTask().begin(), profile().DisableTask().end(), type),
                  profile().DisableTask().end())
            << type;
    // The celebration comes some time after completion, so it is counted after a further wait.
    Seconds(1.5);
    EXPECT_EQ(celebrations, 1) << "the first city's requirement is complete";
}

// A payment is capped by what the wallet holds: 20 coins go as 8, 8 and 4. Then the repeating call
// ends itself instead of running on with nothing to pay.
TEST_F(BuildTileTest, TooFewCoinsPaysWhatThereIsAndStops) {
    profile().SetCoins(20);
    BuildTile* tile = MakeTile("Shop");
    tile->Consume();
    Seconds(2);
    EXPECT_EQ(Quantities(21), (std::vector<int>{8, 8, 4}));
    EXPECT_EQ(profile().Coins(), 0);
    EXPECT_FALSE(tile->IsInvoking("ProcessConsume"));
    EXPECT_EQ(tile->unlockNum->text, "20/300");
    EXPECT_EQ(tile->RoundText->text, "7%");
    EXPECT_FALSE(tile->unlocked);
}

// The finger comes down after Consume, so payment is already scheduled. It must skip its steps
// while the finger is held and go on afterwards without a second Consume.
TEST_F(BuildTileTest, AFingerOnTheScreenPausesPaymentUntilItLifts) {
    profile().SetCoins(1000);
    BuildTile* tile = MakeTile("Shop");
    tile->Consume();
    qv::Input::FeedPointer(true, {100, 100});
    Seconds(1);
    EXPECT_TRUE(Quantities(21).empty());
    EXPECT_EQ(profile().Coins(), 1000);
    qv::Input::FeedPointer(false, {100, 100});
    Seconds(0.5);
    EXPECT_FALSE(Quantities(21).empty());
    EXPECT_TRUE(tile->IsInvoking("ProcessConsume"));
}

TEST_F(BuildTileTest, BodyTilesPayFromTheLargerDimensionDownToTheBaseSize) {
    PlayerController* pc = SpawnPlayer();
    Player* body = pc->GetPlayer();
    ASSERT_NE(body, nullptr);
    body->Tall = 0.5f;
    body->Weight = 0.3f;
    BuildTile* tile = MakeTile("Gym", true);
    // What can be paid is the larger size above the base of 0.2: 50 - 20 = 30 hundredths. The 10
    // that the weight has above the base are not added.
    EXPECT_EQ(tile->GetRemain(), 30);
    // Called directly to take exactly one step, with no repetition behind it.
    tile->ProcessConsume();  // step of 60 / 37.5 -> 2
    EXPECT_NEAR(body->Tall, 0.48f, 1e-4);
    EXPECT_FLOAT_EQ(body->Weight, 0.3f);
    EXPECT_EQ(Quantities(18), std::vector<int>{2});
    EXPECT_EQ(tile->cacheGrade, 2);

    body->Tall = 0.2f;
    body->Weight = 0.2f;
    EXPECT_EQ(tile->GetRemain(), 0);
    // With both sizes at the base there is nothing to pay, so the list of payments must still hold
    // just the one from above.
    tile->Consume();
    Seconds(0.5);
    EXPECT_EQ(Quantities(18).size(), 1u) << "nothing above the base size to pay";
    EXPECT_FALSE(tile->IsInvoking("ProcessConsume"));
    Seconds(1);
    EXPECT_EQ(profile().GetBuildGrade("Gym"), 2) << "the pickup in flight still lands";
}

TEST_F(BuildTileTest, AdTilesTakeNoPaymentAndGainOneGradePerAdUntilComplete) {
    profile().SetCoins(1000);
    BuildTile* tile = MakeTile("Kiosk");
    tile->Consume();
    Seconds(1);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(profile().Coins(), 1000);
    // Each call stands for one finished ad and adds one grade; three of them meet Kiosk's target
    // of 3.
    for (int i = 0; i < 3; ++i)
        tile->_rvIdle();
    EXPECT_TRUE(tile->unlocked);
    EXPECT_EQ(Quantities(3), std::vector<int>{1});
    tile->_rvIdle();  // a late reward on a finished building
    EXPECT_EQ(profile().GetBuildGrade("Kiosk"), 3);
    EXPECT_EQ(Quantities(3), std::vector<int>{1}) << "celebrated once";
}

TEST_F(BuildTileTest, TheClaimButtonDoesNothingOnOtherTiles) {
    BuildTile* tile = MakeTile("Tiny");
    // Tiny is paid in coins, so the claim must not hand it a grade for nothing.
    tile->OnClaimButton();
    Seconds(0.5);
    EXPECT_EQ(profile().GetBuildGrade("Tiny"), 0);
}

TEST_F(BuildTileTest, CompletionThrowsOutTheUnlockShower) {
    profile().SetCoins(100);
    BuildTile* tile = MakeTile("Tiny");
    tile->Consume();
    Seconds(1.5);  // 8 steps of one grade, landing at once without pickup templates
    ASSERT_TRUE(tile->unlocked);
    // Covers a pause before the shower and then 40 throws at 0.1 s, one more than the most allowed
    // below, so the count is taken when the shower is over.
    Seconds(1.5 + 40 * 0.1 + 0.2);
    // Asks for inactive children too, so a reward is counted whatever its state. The number is not
    // fixed, hence the range.
    const size_t rewards = tile->gameObject()->GetComponentsInChildren<BuildReward>(true).size();
    EXPECT_GE(rewards, 20u);
    EXPECT_LE(rewards, 39u);
}

TEST_F(BuildTileTest, EnteringTheCityThrowsAShowerFromEachCompleteBuilding) {
    std::vector<BuildTile*> tiles;
    for (const char* name : {"A", "B", "C"})
        tiles.push_back(MakeTile(name));  // no entry: complete
    // Shop has a target of 300 and nothing paid, so it serves as the counter-example: an open
    // building throws nothing.
    BuildTile* open = MakeTile("Shop");
    EventManager::Instance()->PostNotification(GameEvent::OnSetInCity, nullptr);
    Seconds(2);
    for (BuildTile* tile : tiles) {
        const size_t n = tile->gameObject()->GetComponentsInChildren<BuildReward>(true).size();
        EXPECT_GE(n, 5u);
        EXPECT_LE(n, 14u);
    }
    EXPECT_TRUE(open->gameObject()->GetComponentsInChildren<BuildReward>(true).empty());
}

TEST_F(BuildTileTest, RewardsLandNearTheCountAndBecomeCollectable) {
    BuildTile* tile = MakeTile("Nowhere");
    tile->processSpawnReward();
    auto rewards = tile->gameObject()->GetComponentsInChildren<BuildReward>(true);
    ASSERT_EQ(rewards.size(), 1u);
    BuildReward* reward = rewards[0];
    auto* col = reward->GetComponent<qv::Collider>();
    ASSERT_NE(col, nullptr);
    // Two frames in, the reward is still on its way; the collider must stay off until it lands, or
    // it could be picked up in mid-air.
    Frames(2);
    EXPECT_FALSE(col->enabled()) << "not collectable in the air";
    Seconds(1.2);
    EXPECT_TRUE(col->enabled());
    const qv::Vec3 centre = tile->unlockNum->transform()->position();
    const qv::Vec3 at = reward->transform()->position();
    // Landing places are taken from the count label: 0.3 above it, up to 3 to either side, and
    // from 1 behind to 3 in front along z. The extra 0.01 absorbs float error.
    EXPECT_NEAR(at.y, centre.y + 0.3f, 0.05f);
    EXPECT_LE(std::abs(at.x - centre.x), 3.01f);
    EXPECT_GE(at.z - centre.z, -1.01f);
    EXPECT_LE(at.z - centre.z, 3.01f);
}

TEST_F(BuildTileTest, EveryCoinPaidIsInTheRecordWhileItFliesSoAKillLosesNone) {
    SpawnPlayer();
    profile().SetCoins(100);
    BuildTile* tile = MakeTile("Shop", true);
    tile->Consume();
    bool flying = false;
    for (int frame = 0; frame < 150; ++frame) {
        Frames(1);
        SCOPED_TRACE(frame);
        // Coins leave the wallet and enter the saved grade in the same step, so the sum stays 100
        // in every frame. Saving on arrival instead would make it dip by 8 while a payment flies.
        EXPECT_EQ(profile().Coins() + profile().GetBuildGrade("Shop"), 100);
        flying |= tile->cacheGrade > 0;
        EXPECT_EQ(tile->unlockNum->text, std::to_string(tile->ShownGrade()) + "/300")
            << "the count shows what has arrived";
    }
    // Without this the loop could pass with no payment ever seen in the air, and would prove
    // nothing about flights.
    EXPECT_TRUE(flying);
    EXPECT_EQ(profile().Coins(), 0);
    Seconds(1);
    EXPECT_EQ(tile->cacheGrade, 0);
    EXPECT_EQ(tile->unlockNum->text, "100/300");
}

TEST_F(BuildTileTest, PaymentsInFlightWhenTheCityIsLeftAreCreditedToTheBuilding) {
    SpawnPlayer();
    profile().SetCoins(100);
    BuildTile* tile = MakeTile("Shop", true);
    tile->ProcessConsume();
    ASSERT_EQ(tile->cacheGrade, 8);
    EXPECT_EQ(profile().Coins(), 92) << "the coins have left the wallet";
    qv::Destroy(tile->gameObject());  // the city is unloaded
    Seconds(1.5);
    // One step of 8 was paid. A second credit when the tile goes away would make 16, and a dropped
    // one would leave 0.
    EXPECT_EQ(profile().GetBuildGrade("Shop"), 8) << "credited once, not lost";
    // The pickups must go along with the city and not fly on towards a tile that is no longer
    // there.
    EXPECT_TRUE(qv::FindObjectsOfType<PickupAbsorption>(true).empty());
}

// Completion is normally noticed when the last pickup lands. Here the tile is destroyed first, so
// the report has to come from its removal, or the finished building would go unreported.
TEST_F(BuildTileTest, APaymentInFlightThatCompletesTheBuildingReportsItWhenTheCityIsLeft) {
    SpawnPlayer();
    profile().SetCoins(100);
    profile().AddBuildGrade("Tiny", 7);
    BuildTile* tile = MakeTile("Tiny", true);
    tile->ProcessConsume();  // the last coin of eight
    ASSERT_EQ(tile->cacheGrade, 1);
    qv::Destroy(tile->gameObject());
    Frames(1);
    EXPECT_EQ(profile().GetBuildGrade("Tiny"), 8);
    EXPECT_EQ(Quantities(3), std::vector<int>{1});
}

// Sizes are compared as rounded hundredths. In the second case the tall is a hair below 0.33, and
// a raw comparison would take from the weight although the player sees 33 and 33. One real
// hundredth of difference, 30 against 31, does move the payment to the weight.
TEST_F(BuildTileTest, ABodyTileWithSizesEqualAsShownPaysFromTall) {
    PlayerController* pc = SpawnPlayer();
    Player* body = pc->GetPlayer();
    ASSERT_NE(body, nullptr);
    struct Case {
        float tall, weight, tallAfter, weightAfter;
    } cases[] = {
        {0.3f, 0.3f, 0.28f, 0.3f},
        {0.2f + 13 / 100.f, 0.33f, 0.31f, 0.33f},  // a tall from upgrades, a float hair below
        {0.3f, 0.31f, 0.3f, 0.29f},
    };
    for (const Case& c : cases) {
        body->Tall = c.tall;
        body->Weight = c.weight;
        // The saved grade carries over from case to case, 2 more each time. Gym's target of 60 is
        // far off, and the step depends on the target alone, so it stays 2.
        BuildTile* tile = MakeTile("Gym", true);
        EXPECT_EQ(tile->GetRemain(), int(std::lround(std::max(c.tall, c.weight) * 100)) - 20);
        tile->ProcessConsume();  // a step of 2
        EXPECT_NEAR(body->Tall, c.tallAfter, 1e-4) << c.tall << "/" << c.weight;
        EXPECT_NEAR(body->Weight, c.weightAfter, 1e-4) << c.tall << "/" << c.weight;
        // Removes the tile before the next case makes another Gym, so that two of them do not
        // share one record.
        qv::DestroyImmediate(tile->gameObject());
    }
}

}  // namespace
}  // namespace game
