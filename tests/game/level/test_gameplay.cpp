// Building the level for a level number: schedules, the level resource, the player's start, the
// task button, and a road placed by hand.
#include <gtest/gtest.h>

#include "engine/assets/prefab.h"
#include "engine/assets/resources.h"
#include "game/run/pickups/gem.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/render_settings.h"
#include "game/core/game_manager.h"
#include "game/core/profile.h"
#include "game/level/gameplay.h"
#include "game/level/road.h"
#include "game/level/road_creator/solid_road.h"
#include "game/level/sky_renderer.h"
#include "tests/game/level/level_fixture.h"

namespace game {
namespace {

struct ScheduleCase {
    int level;
    int sky;
    int background;
    const char* resource;
    bool taskButton;
};

const ScheduleCase kSchedule[] = {
    {1, 1, 1, "Levels/level001", false},  {9, 1, 1, "Levels/level009", false},
    {10, 1, 1, "Levels/level010", true},  {11, 2, 2, "Levels/level011", true},
    {31, 3, 4, "Levels/level031", true},  {71, 3, 5, "Levels/level071", true},
    {90, 1, 2, "Levels/level090", true},  {91, 1, 1, "Levels/level091", true},
    {100, 1, 1, "Levels/level100", true}, {101, 2, 2, "Levels/level001", true},
    {181, 1, 1, "Levels/level081", true},
};

TEST(GameplaySchedule, SkyBackgroundResourceAndTasksPerLevel) {
    for (const ScheduleCase& c : kSchedule) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(Gameplay::SkyNumber(c.level), c.sky);
        EXPECT_EQ(Gameplay::BackgroundNumber(c.level), c.background);
        EXPECT_EQ(Gameplay::LevelResourcePath(c.level), c.resource);
        EXPECT_EQ(Gameplay::ShowsTasks(c.level), c.taskButton);
    }
}

class GameplayTest : public testing::LevelTest {
protected:
    // The game scene's layout: the sky, the background parent, the task button, the player.
    Gameplay* BuildScene(int level, bool handPlacedRoad = false) {
        Profile::Instance()->SetLevel(level);
        auto* sky = qv::GameObject::Create("Sky");
        sky->AddComponent<SkyRenderer>();
        background = qv::GameObject::Create("Background");
        button = qv::GameObject::Create("TaskButton");
        player = qv::GameObject::Create("PlayerController");
        player->tag = "Player";
        root = qv::GameObject::Create("GameplayRoot");
        root->SetActive(false);
        if (handPlacedRoad) {
            auto* road = qv::GameObject::Create("HandRoad", root->transform());
            road->AddComponent<Road>();
        }
        auto* gameplay = root->AddComponent<Gameplay>();
        gameplay->Sky = sky->transform();
        gameplay->Background = background->transform();
        gameplay->TaskButton = button;
        root->SetActive(true);  // wakes the component: the level is built now
        return gameplay;
    }
    std::vector<Road*> Roads() const { return root->GetComponentsInChildren<Road>(true); }

    qv::GameObject* root = nullptr;
    qv::GameObject* background = nullptr;
    qv::GameObject* button = nullptr;
    qv::GameObject* player = nullptr;
};

TEST_F(GameplayTest, BuildsTheLevelOfTheProfilesLevelNumber) {
    struct Case {
        int level;
        const char* sky;
        const char* background;
        const char* road;  // the level resource root that gets instantiated
        bool tasks;
    };
    // Levels beyond the authored ones play the nearest authored level below them.
    auto authored = [](int n) {
        while (n > 1 && !qv::Resources::Exists(typeid(qv::Prefab), Gameplay::LevelResourcePath(n)))
            --n;
        return Gameplay::LevelResourcePath(n).substr(std::string("Levels/").size());
    };
    const std::string level10 = authored(10), level31 = authored(31), level91 = authored(91);
    const Case cases[] = {
        {1, "Skybox/sky1", "bg1", "level001", false},
        {10, "Skybox/sky1", "bg1", level10.c_str(), true},
        {31, "Skybox/sky3", "bg4", level31.c_str(), true},
        {91, "Skybox/sky1", "bg1", level91.c_str(), true},
        {101, "Skybox/sky2", "bg2", "level001", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        Gem::Earned = 3;
        Gem::Bonus = Gem::Boss = 2;
        Gameplay* gameplay = BuildScene(c.level);
        EXPECT_EQ(Gameplay::Instance.Get(), gameplay);
        ASSERT_NE(qv::RenderSettings::skybox(), nullptr);
        EXPECT_EQ(qv::RenderSettings::skybox()->resourcePath, c.sky);
        ASSERT_EQ(background->transform()->childCount(), 1);
        EXPECT_EQ(background->transform()->GetChild(0)->gameObject()->name, c.background);
        auto roads = Roads();
        ASSERT_EQ(roads.size(), 1u);
        EXPECT_EQ(roads[0]->gameObject()->name, c.road);
        EXPECT_EQ(GameManager::Instance()->GetLevelRoad().Get(), roads[0]);
        EXPECT_EQ(button->activeSelf(), c.tasks);
        // The first level from 10 deals the daily tasks (the cases run in level order).
        EXPECT_EQ(Profile::Instance()->TaskSet() > 0, c.tasks);
        EXPECT_EQ(Gem::Earned, 0);
        EXPECT_EQ(Gem::Bonus, 0);
        EXPECT_EQ(Gem::Boss, 0);
        // The player stands on the road's start point.
        const qv::Vec3 born = roads[0]->playerBornPos->transform()->position();
        EXPECT_EQ(player->transform()->position(), born);

        for (qv::GameObject* g : {root, background, button, player, qv::GameObject::Find("Sky")})
            qv::DestroyImmediate(g);
        EXPECT_FALSE(Gameplay::Instance) << "cleared when the game scene goes";
    }
}

// The city reads the next level ahead; starting it then builds from that read, and a level read
// ahead but not played (or played and left) is not kept: one level is held beside the played one.
TEST_F(GameplayTest, TheLevelReadAheadIsBuiltFromAndNoOtherIsKept) {
    auto held = [](int level) {
        return std::weak_ptr<qv::Prefab>(
            qv::Resources::Load<qv::Prefab>(Gameplay::LevelResourcePath(level)));
    };
    auto tearDown = [&] {
        for (qv::GameObject* g : {root, background, button, player, qv::GameObject::Find("Sky")})
            qv::DestroyImmediate(g);
    };
    BuildScene(2);
    const std::weak_ptr<qv::Prefab> played = held(2);
    tearDown();

    Gameplay::ReadAhead(3);
    const std::weak_ptr<qv::Prefab> three = held(3);
    ASSERT_FALSE(three.expired());
    Gameplay::ReadAhead(4);  // the player's next level changed before the tap
    EXPECT_TRUE(three.expired()) << "a level read ahead and not played is dropped";
    const std::weak_ptr<qv::Prefab> four = held(4);
    EXPECT_FALSE(played.expired()) << "the level played last stays for a retry";

    BuildScene(4);
    EXPECT_EQ(held(4).lock(), four.lock()) << "built from the level read ahead";
    EXPECT_TRUE(played.expired()) << "the level left behind is dropped";
    ASSERT_EQ(Roads().size(), 1u);
    EXPECT_EQ(Roads()[0]->gameObject()->name, "level004");
    tearDown();

    Gameplay::ReadAhead(5);
    const std::weak_ptr<qv::Prefab> five = held(5);
    BuildScene(4);  // a retry of the level played instead
    EXPECT_TRUE(five.expired());
    EXPECT_FALSE(four.expired());
}

TEST_F(GameplayTest, ARoadPlacedByHandIsKeptAndNotRegistered) {
    BuildScene(1, /*handPlacedRoad=*/true);
    auto roads = Roads();
    ASSERT_EQ(roads.size(), 1u);
    EXPECT_EQ(roads[0]->gameObject()->name, "HandRoad");
    EXPECT_FALSE(GameManager::Instance()->GetLevelRoad());
    EXPECT_EQ(player->transform()->position(), qv::Vec3(0, 0, 0));
}

TEST_F(GameplayTest, SecondBuildReplacesTheBackground) {
    Gameplay* gameplay = BuildScene(11);
    gameplay->Init();
    Frames(1);  // the replaced background goes at the end of the frame
    ASSERT_EQ(background->transform()->childCount(), 1);
    EXPECT_EQ(background->transform()->GetChild(0)->gameObject()->name, "bg2");
}

TEST_F(GameplayTest, TheRoadBuildsOnItsFirstFrame) {
    BuildScene(3);
    Road* road = Roads().at(0);
    EXPECT_EQ(road->Length, 0) << "nothing built before the road first runs";
    Frames(1);
    ASSERT_FALSE(road->roadParts.empty());
    float sum = 0;
    for (auto& part : road->roadParts)
        sum += part->Length();
    EXPECT_FLOAT_EQ(road->Length, sum);
    EXPECT_GT(road->Length, 50);
}

}  // namespace
}  // namespace game
