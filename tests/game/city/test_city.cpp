/*
 * Exercises the city screens from the unlock rules to the way out of them: a table of building
 * costs and the grades in the profile decide which map a city group shows, an unlocked city plays
 * a camera flight with fireworks, and a panel pays a bonus and loads the next game scene. The
 * stages are joined by events: the celebration posts a start and an end event, and the panel tests
 * post the same two by hand, so each side is checked without the other. Objects are configured
 * while inactive and then activated, because their startup reads the configured fields. The
 * profile, the managers and the current city are reached through static access, so each test sets
 * the values it relies on.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/prefab.h"
#include "engine/assets/resources.h"
#include "engine/audio/audio_system.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/ui/text.h"
#include "game/city/build_data.h"
#include "game/city/city.h"
#include "game/city/city_group.h"
#include "game/city/next_level.h"
#include "game/core/event_manager.h"
#include "game/core/game_manager.h"
#include "game/core/profile.h"
#include "game/run/camera_controller.h"
#include "game/ui/global_coin.h"
#include "tests/game/run/run_fixture.h"

namespace game {
namespace {

class CityTest : public testing::RunTest {
protected:
    // Builds a table in memory, so a test can pick its own costs and does not depend on the
    // shipped data.
    static std::shared_ptr<BuildData> Table(std::vector<BuildLockData> rows) {
        auto table = std::make_shared<BuildData>();
        table->BuildLockList = std::move(rows);
        return table;
    }
    /// A city group created the way the game scene creates it, with the given lists.
    CityGroup* MakeGroup(std::vector<std::string> second, std::vector<std::string> third,
                         std::shared_ptr<BuildData> table = nullptr) {
        qv::GameObject* go = qv::GameObject::Create("CityGroup");
        // Adding the component to an active object would start it with empty lists. Kept inactive
        // until the table and both lists are in place, the group picks its city inside the last
        // SetActive call, and the tests can read the result without stepping a frame.
        go->SetActive(false);
        auto* group = go->AddComponent<CityGroup>();
        group->buildDataAsset = std::move(table);
        group->buildUnlocksForSecondCity = std::move(second);
        group->buildUnlocksForThirdCity = std::move(third);
        go->SetActive(true);
        return group;
    }
    static Profile& profile() { return *Profile::Instance(); }
    void Seconds(double s) { qv::testing::StepSeconds(*world, s); }
};

TEST_F(CityTest, TableLookupsTakeTheFirstEntryAndAMissingNameHasNoTypeAndNoTarget) {
    // The two Cafe rows differ in type and cost, so each lookup shows which row it used. With 99
    // points the first row (100) is still open while the second (7) would already be complete.
    auto table = Table({{"Cafe", 0, 100}, {"Cafe", 3, 7}, {"Park", 1, 40}});
    EXPECT_EQ(table->ConsumeTypeOf("Cafe"), 0);
    EXPECT_EQ(table->ConsumeNumOf("Cafe"), 100);
    EXPECT_EQ(table->ConsumeTypeOf("Park"), 1);
    EXPECT_EQ(table->ConsumeTypeOf("Nowhere"), -1);
    EXPECT_EQ(table->ConsumeNumOf("Nowhere"), 0);
    EXPECT_FALSE(table->IsComplete("Nowhere")) << "a name without an entry never completes";
    profile().AddBuildGrade("Cafe", 99);
    EXPECT_FALSE(table->IsComplete("Cafe"));
    // Grades add up: 99 + 1 = 100 reaches the target exactly, and reaching it is enough.
    profile().AddBuildGrade("Cafe", 1);
    EXPECT_TRUE(table->IsComplete("Cafe"));
}

TEST_F(CityTest, TheShippedTableListsEveryPlotOfBothMaps) {
    auto table = BuildData::Load();
    ASSERT_NE(table, nullptr);
    EXPECT_FALSE(table->BuildLockList.empty());
    // Map numbers start at 1, while curCityIdx in the other tests starts at 0.
    for (int number : {1, 2}) {
        auto map = qv::Resources::Load<qv::Prefab>(CityGroup::CityResourcePath(number));
        ASSERT_TRUE(map && map->root) << number;
        qv::Transform* plots = nullptr;
        for (auto& child : map->root->children())
            if (child->name == "Plots") plots = child->transform();
        ASSERT_NE(plots, nullptr);
        for (int i = 0; i < plots->childCount(); ++i) {
            // Drops the five characters of the prefix and leaves the key used in the table. A
            // child of Plots with a name shorter than five characters would make substr throw.
            std::string name = plots->GetChild(i)->gameObject()->name.substr(5);  // "Plot_"
            const BuildLockData* entry = table->Find(name);
            ASSERT_NE(entry, nullptr) << name;
            // A plot with a target of 0 would have nothing to build towards, so each one needs a
            // positive cost.
            EXPECT_GT(entry->consumeNum, 0) << name;
        }
    }
}

TEST_F(CityTest, AnEmptySecondCityListShowsTheSecondCityAtOnce) {
    // No table is passed: with no names required for the second city there is nothing to look up.
    CityGroup* group = MakeGroup({}, {"Hotel"});
    EXPECT_TRUE(group->secondCityUnlocked);
    EXPECT_EQ(group->curCityIdx, 1);
    ASSERT_NE(group->GetCurrentCity(), nullptr);
    EXPECT_EQ(group->GetCurrentCity()->gameObject()->name, "City2");
    EXPECT_EQ(group->GetCurrentCity()->transform()->parent(), group->transform());
    // The group has registered itself and its city with the manager during activation; nothing in
    // the test does it.
    GameManager* manager = GameManager::Instance();
    EXPECT_EQ(manager->GetCurrentCity(), group->GetCurrentCity());
    EXPECT_EQ(manager->city.Get(), group->GetCurrentCity());
    EXPECT_EQ(manager->GetCityGroup(), group);
}

TEST_F(CityTest, TheFirstCityStaysUntilEveryRequiredBuildingIsComplete) {
    auto table = Table({{"A", 0, 100}, {"B", 0, 50}, {"C", 0, 10}});
    profile().AddBuildGrade("A", 100);
    // One point short of the 50 that B needs, so A is complete and B is not, and a single open
    // building holds back the second city.
    profile().AddBuildGrade("B", 49);
    CityGroup* first = MakeGroup({"A", "B"}, {"C", "A", "Unknown"}, table);
    EXPECT_FALSE(first->secondCityUnlocked);
    EXPECT_EQ(first->curCityIdx, 0);
    EXPECT_EQ(first->GetCurrentCity()->gameObject()->name, "City1");
    // The total is the two list lengths added, 2 + 3. Duplicates are not merged and the unknown
    // name is counted too.
    EXPECT_EQ(first->GetAllBuildCount(), 5);
    EXPECT_EQ(first->GetAllUnluckBuildCount(), 2) << "A counts in both lists";
    EXPECT_FALSE(first->CheckThirdCityIsUnlock());

    // The next load of the game scene after B is finished shows the second map.
    profile().AddBuildGrade("B", 1);
    // The check reads the profile afresh, so the existing group answers true as soon as B is
    // finished.
    EXPECT_TRUE(first->CheckSecondCityIsUnlock());
    // The old group has to be gone before the next one is made, and destruction takes effect with
    // the following frame.
    qv::Destroy(first->gameObject());
    Frames(1);
    CityGroup* second = MakeGroup({"A", "B"}, {"C", "A", "Unknown"}, table);
    EXPECT_EQ(second->curCityIdx, 1);
    // A and B in the second list plus A again in the third make 3; C has no points and Unknown has
    // no entry.
    EXPECT_EQ(second->GetAllUnluckBuildCount(), 3);
    EXPECT_FALSE(second->CheckThirdCityIsUnlock())
        << "a name missing from the table never completes";
}

TEST_F(CityTest, WithoutAGroupTheManagerForwardsGiveNothing) {
    GameManager* manager = GameManager::Instance();
    // Clears a group that may still be registered, so the calls below meet the case with none.
    manager->SetCityGroup(nullptr);
    EXPECT_EQ(manager->GetAllUnluckBuildCount(), 0);
    EXPECT_EQ(manager->GetAllBuildCount(), 0);
    EXPECT_FALSE(manager->CheckSecondCityIsUnlock());
    EXPECT_FALSE(manager->CheckThirdCityIsUnlock());
    EXPECT_EQ(manager->GetCurrentCity(), nullptr);
}

TEST_F(CityTest, UnlockBeforeAnyCityHasStartedDoesNothing) {
    // Empties the static handle that UnlockCity works through, as an earlier test may have left a
    // city in it.
    City::instance.Reset();
    int posts = 0;
    EventManager::Instance()->AddListener(
        GameEvent::OnPlayCityUnlock,
        OnEvent::Bind(this, "u", [&](GameEvent, qv::Component*, const EventParam&) { ++posts; }));
    City::UnlockCity();
    // Two seconds outlast the one-second wait before the start event, so a late post would be
    // caught as well.
    Seconds(2);
    EXPECT_EQ(posts, 0);
}

TEST_F(CityTest, TheCelebrationFliesTheCameraOverTheCityAndSetsOffTwelveFireworks) {
    qv::GameObject* camObject = qv::GameObject::Create("Main Camera");
    auto* camera = camObject->AddComponent<CameraController>();
    GameManager::Instance()->SetCameraController(camera);
    camera->SetTarget(qv::GameObject::Create("Player"));
    CityGroup* group = MakeGroup({}, {});
    // The city registers itself as the current instance and hides its display in its startup,
    // which needs a frame.
    Frames(1);
    City* city = group->GetCurrentCity();
    ASSERT_EQ(City::instance.Get(), city);
    qv::GameObject* display = city->cameraSeePos->gameObject();
    EXPECT_FALSE(display->activeSelf()) << "hidden until the fireworks";

    // Both events go into one list, so its contents show the order and its size shows that neither
    // came twice.
    std::vector<std::string> events;
    for (GameEvent e : {GameEvent::OnPlayCityUnlock, GameEvent::OnPlayCityUnlockEnd})
        EventManager::Instance()->AddListener(
            e, OnEvent::Bind(this, GameEventName(e),
                             [&](GameEvent ev, qv::Component* sender, const EventParam&) {
                                 events.push_back(GameEventName(ev));
                                 EXPECT_EQ(sender, city);
                             }));
    City::UnlockCity();
    // The steps below add up on one clock that starts at UnlockCity: 0.9 s, 1.1 s, 3.1 s, 5.15 s
    // and 12.25 s. Changing one step shifts all the later checks.
    Seconds(0.9);
    EXPECT_TRUE(events.empty()) << "a second of real time first";
    Seconds(0.2);
    EXPECT_EQ(events, std::vector<std::string>{"OnPlayCityUnlock"});
    EXPECT_FALSE(camera->target) << "the camera stops following the player";

    Seconds(2.0);  // the flight to the first stop, facing the display
    const qv::Vec3 stop1 = city->cameraPos1->position();
    // The tolerance is loose because 3.1 s lies close to the change from the flight to the sweep,
    // so the camera need not be exactly on the stop.
    EXPECT_NEAR(glm::distance(camObject->transform()->position(), stop1), 0, 0.3f);
    const qv::Vec3 toSee = glm::normalize(city->cameraSeePos->position() - stop1);
    // The dot product of two unit vectors is the cosine of the angle between them; 0.99 allows
    // about 8 degrees.
    EXPECT_GT(glm::dot(camObject->transform()->forward(), toSee), 0.99f);

    // Taken before the first firework. The difference below counts every sound played, so another
    // sound during the sweep would break the twelve.
    const int soundsBefore = qv::AudioSystem::playCount();
    Seconds(2.05);
    EXPECT_TRUE(display->activeSelf()) << "fireworks 2 s into the sweep";
    Seconds(7.1);
    int fireworks = qv::AudioSystem::playCount() - soundsBefore;
    EXPECT_EQ(fireworks, 12);
    EXPECT_EQ(events.size(), 2u) << "the sweep ends 6 s after it began";
    EXPECT_NEAR(glm::distance(camObject->transform()->position(), city->cameraPos2->position()), 0,
                1e-3f);
    const qv::Vec3 look =
        glm::normalize(city->cameraSeePos->position() - camObject->transform()->position());
    EXPECT_GT(glm::dot(camObject->transform()->forward(), look), 0.999f);
}

// The next-level panel under a HUD canvas with a coin counter and another panel beside it.
class NextLevelTest : public CityTest {
protected:
    // Builds the panel with two siblings, because the celebration acts on the other children of
    // the same parent. The one carrying a GlobalCoin stays visible and the plain one is hidden.
    // Activating the panel runs its startup, after which it has hidden itself and waits for the
    // city event.
    NextLevel* MakePanel(int bonus) {
        qv::GameObject* hud = qv::GameObject::Create("Hud");
        qv::GameObject* coins = qv::GameObject::Create("Coins", hud->transform());
        coins->AddComponent<GlobalCoin>();
        other = qv::GameObject::Create("StartPanel", hud->transform());
        qv::GameObject* go = qv::GameObject::Create("NextLevel", hud->transform());
        go->SetActive(false);
        auto* panel = go->AddComponent<NextLevel>();
        panel->Button = qv::GameObject::Create("Button", go->transform());
        panel->Title = qv::GameObject::Create("Title", go->transform());
        panel->Bonus = qv::GameObject::Create("Bonus", go->transform());
        panel->Gem = qv::GameObject::Create("Gem", go->transform());
        panel->BonusText =
            qv::GameObject::Create("Count", go->transform())->AddComponent<qv::Text>();
        panel->BonusCount = bonus;
        go->SetActive(true);
        return panel;
    }
    // Listeners run inside the call, so the tests check the panel right after posting, without a
    // frame.
    static void Post(GameEvent e) { EventManager::Instance()->PostNotification(e, nullptr); }
    // The plain sibling from the latest MakePanel call, kept to check that it gets hidden.
    qv::GameObject* other = nullptr;
};

TEST_F(NextLevelTest, PanelStatesFromHiddenThroughCelebrationToCounting) {
    NextLevel* panel = MakePanel(10);
    EXPECT_FALSE(panel->gameObject()->activeSelf()) << "hidden before the city";
    Post(GameEvent::OnSetInCity);
    EXPECT_TRUE(panel->gameObject()->activeSelf());
    EXPECT_TRUE(panel->Button->activeSelf());
    for (auto* g : {&panel->Title, &panel->Bonus, &panel->Gem})
        EXPECT_FALSE((*g)->activeSelf());
    EXPECT_FALSE(panel->BonusText->gameObject()->activeSelf());

    Post(GameEvent::OnPlayCityUnlock);
    EXPECT_FALSE(panel->Button->activeSelf());
    EXPECT_TRUE(panel->Title->activeSelf());
    EXPECT_FALSE(other->activeSelf()) << "other panels make way for the celebration";
    EXPECT_TRUE(qv::GameObject::Find("Hud/Coins")->activeSelf()) << "the coin counter stays";

    Post(GameEvent::OnPlayCityUnlockEnd);
    EXPECT_TRUE(panel->Bonus->activeSelf());
    EXPECT_TRUE(panel->Gem->activeSelf());
    // Counting is switched on by the end event but starts at 0; the number moves only with the
    // frames that follow.
    EXPECT_EQ(panel->BonusText->text, "x 0");
    EXPECT_TRUE(panel->countScroll);
}

// One run of the counter. For a bonus of 10 the steps are 0, 0, 1, 1, 2, 2, 3 and then 1, as the
// count stops at 10. It changes in six of the eight frames, which gives the six diamond sounds. A
// bonus of 0 finishes in one silent frame.
struct CounterCase {
    int bonus;
    int frames;
    std::vector<int> shown;  // the count after each frame
    int diamonds;
};

TEST_F(NextLevelTest, TheBonusCounterSpeedsUpAndPaysExactlyItsCount) {
    const CounterCase cases[] = {
        {0, 1, {0}, 0},
        {10, 8, {0, 0, 1, 2, 4, 6, 9, 10}, 6},
    };
    for (const CounterCase& c : cases) {
        SCOPED_TRACE(c.bonus);
        // A fixed balance for each run, so the second case expects 60 whatever the first one paid.
        profile().SetCoins(50);
        NextLevel* panel = MakePanel(c.bonus);
        Post(GameEvent::OnSetInCity);
        Post(GameEvent::OnPlayCityUnlock);
        Post(GameEvent::OnPlayCityUnlockEnd);
        int diamonds = 0;
        std::vector<int> shown;
        // Three spare frames let a counter that runs too long show up as a list of the wrong
        // length, and keep a stuck one from looping forever.
        for (int f = 0; f < c.frames + 3 && panel->countScroll; ++f) {
            const int sounds = qv::AudioSystem::playCount();
            Frames(1);
            // The name alone is not enough: it can remain from an earlier frame, so the play count
            // must have risen too.
            if (qv::AudioSystem::playCount() > sounds &&
                qv::AudioSystem::lastClipName() == "diamond")
                ++diamonds;
            shown.push_back(panel->currentCount);
        }
        EXPECT_EQ(shown, c.shown);
        EXPECT_FALSE(panel->countScroll);
        EXPECT_EQ(panel->BonusText->text, "x " + std::to_string(c.bonus));
        EXPECT_EQ(profile().Coins(), 50 + c.bonus);
        EXPECT_EQ(diamonds, c.diamonds);
        EXPECT_TRUE(panel->Button->activeSelf());
        EXPECT_FALSE(panel->Title->activeSelf());
        // Removes the whole HUD, siblings included, so the old panel cannot react to the events of
        // the next case.
        qv::Destroy(panel->transform()->parent()->gameObject());
        Frames(1);
    }
}

TEST_F(NextLevelTest, NextLevelLeavesTheCityAndReloadsTheGameScene) {
    qv::SceneManager::SetBuildList({"Main", "Gameplay", "Result", "Shop", "Daily"});
    // Gives each loaded scene a single root object, so the reload can run without the real scene
    // content.
    qv::SceneManager::SetSceneBuilder([](qv::Scene& scene) {
        scene.AddRoot(std::make_unique<qv::GameObject>(scene.name() + "Root"));
        return true;
    });
    NextLevel* panel = MakePanel(0);
    // Here the manager brings the panel up by itself; no event is posted by hand.
    GameManager::Instance()->SetInCity(true);
    ASSERT_TRUE(panel->gameObject()->activeSelf());
    panel->OnNextLevel();
    EXPECT_FALSE(GameManager::Instance()->IsInCity());
    // The city flag is cleared inside OnNextLevel, but the scene change needs frames to take
    // effect.
    Frames(2);
    EXPECT_EQ(qv::SceneManager::GetActiveScene()->name(), "Gameplay");
    // The builder and the build list are static and would otherwise carry over into later tests.
    qv::SceneManager::SetSceneBuilder(nullptr);
    qv::SceneManager::SetBuildList({});
}

}  // namespace
}  // namespace game
