// The road's assembly: parts in order, scenery themes, scenery of the later parts switched off,
// the authoring chain.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "game/level/environment_part.h"
#include "game/level/road.h"
#include "game/level/road_creator/solid_road.h"
#include "tests/game/level/level_fixture.h"

namespace game {
namespace {

using RoadCreator::SolidRoad;

// Puts roads together from bare parts and scenery blocks and checks how the road collects, themes
// and links them. The helpers attach a component under a given parent, and the order of creation
// is the order in which the parts are expected back. The assembly test wakes a finished hierarchy
// and runs one frame, while the chain and random theme tests call the road's methods directly
// without a frame.
class RoadTest : public testing::LevelTest {
protected:
    // A scenery block with `entries` theme children.
    static EnvironmentPart* AddScenery(qv::Transform* parent, int entries,
                                       const char* name = "Scenery") {
        auto* go = qv::GameObject::Create(name, parent);
        auto* part = go->AddComponent<EnvironmentPart>();
        // The index in `themes` stands for the theme's own value, so entry 3 belongs to
        // ConeAbstract and entry 4 to Water.
        for (int i = 0; i < entries; ++i)
            part->themes.push_back(
                qv::GameObject::Create("Theme" + std::to_string(i), go->transform()));
        return part;
    }
    static std::vector<bool> Shown(const EnvironmentPart* part) {
        std::vector<bool> shown;
        for (auto& t : part->themes)
            shown.push_back(t->activeSelf());
        return shown;
    }
    SolidRoad* AddPart(qv::Transform* parent, std::vector<qv::Vec3> points) {
        auto* go = qv::GameObject::Create("Part", parent);
        auto* part = go->AddComponent<SolidRoad>();
        part->points = std::move(points);
        return part;
    }
};

TEST_F(RoadTest, ActiveThemeShowsOneEntry) {
    struct Case {
        EnvironmentTheme theme;
        int entries;
        std::vector<bool> shown;
    };
    const Case cases[] = {
        {EnvironmentTheme::BlueCity, 5, {true, false, false, false, false}},
        {EnvironmentTheme::ConeAbstract, 5, {false, false, false, true, false}},
        {EnvironmentTheme::Water, 5, {false, false, false, false, true}},
        {EnvironmentTheme::Water, 3, {false, false, false}},  // no entry for the theme: all hidden
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.theme));
        EnvironmentPart* part = AddScenery(nullptr, c.entries);
        part->ActiveTheme(c.theme);
        EXPECT_EQ(Shown(part), c.shown);
    }
}

TEST_F(RoadTest, InitBuildsPartsInOrderAndKeepsSceneryOfTheFirstTwo) {
    auto* go = qv::GameObject::Create("Road");
    // Kept inactive until the parts and scenery are in place, because the road gathers its
    // children when it starts.
    go->SetActive(false);
    auto* road = go->AddComponent<Road>();
    road->theme = EnvironmentTheme::Abstract;
    std::vector<SolidRoad*> parts;
    std::vector<EnvironmentPart*> scenery;
    for (int i = 0; i < 4; ++i) {
        // The parts are 10, 20, 30 and 40 long, so a part that is skipped or counted twice changes
        // the total length.
        parts.push_back(AddPart(go->transform(), {{0, 0, 0}, {0, 0, 10.f * float(i + 1)}}));
        scenery.push_back(AddScenery(parts.back()->transform(), 5));
    }
    // An inactive part is no part of the road; scenery outside any part keeps its state.
    SolidRoad* off = AddPart(go->transform(), {{0, 0, 0}, {0, 0, 5}});
    off->gameObject()->SetActive(false);
    EnvironmentPart* loose = AddScenery(go->transform(), 5, "Loose");
    loose->gameObject()->SetActive(false);

    go->SetActive(true);
    Frames(1);
    ASSERT_EQ(road->roadParts.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(road->roadParts[i].Get(), parts[i]);
    // Length counts half a unit per sample, both ends included: 10 units give 21 samples and so
    // 10.5. The four parts add up to 102.
    EXPECT_FLOAT_EQ(road->Length, 10.5f + 20.5f + 30.5f + 40.5f);
    // The inactive part was not even built, rather than built and left out of the list.
    EXPECT_FALSE(off->Initialized);
    EXPECT_EQ(road->environmentParts.size(), 5u) << "inactive blocks are collected too";
    const std::vector<bool> abstractShown = {false, false, true, false, false};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // Only the first two parts keep their scenery on. The theme is applied to the later blocks
        // as well, so they show the right entry once switched on.
        EXPECT_EQ(scenery[i]->gameObject()->activeSelf(), i < 2);
        EXPECT_EQ(Shown(scenery[i]), abstractShown);
    }
    EXPECT_FALSE(loose->gameObject()->activeSelf());
    EXPECT_EQ(Shown(loose), abstractShown);
}

TEST_F(RoadTest, ValidateLevelPartChainsEachPartToTheEndOfThePrevious) {
    auto* go = qv::GameObject::Create("Road");
    auto* road = go->AddComponent<Road>();
    // The last segment runs from (0, 0, 20) to (10, 0, 30), so this part ends at 45 degrees and
    // the next one has to be turned as well as moved.
    SolidRoad* a = AddPart(go->transform(), {{0, 0, 0}, {0, 0, 20}, {10, 0, 30}});
    SolidRoad* b = AddPart(go->transform(), {{0, 0, 0}, {0, 0, 15}});
    SolidRoad* c = AddPart(go->transform(), {{0, 0, 0}, {0, 0, 5}});
    // A wrong place on purpose: the chaining has to bring it back to the end of the first part.
    b->transform()->SetPosition({100, 0, 0});
    road->ValidateLevelPart();

    EXPECT_EQ(a->Next.Get(), b);
    EXPECT_EQ(b->Backward.Get(), a);
    EXPECT_EQ(b->Next.Get(), c);
    EXPECT_EQ(c->Backward.Get(), b);
    EXPECT_FALSE(a->Backward);
    EXPECT_FALSE(c->Next);
    const qv::Vec3 bStart = b->transform()->position();
    EXPECT_NEAR(bStart.x, 10, 1e-4f);
    EXPECT_NEAR(bStart.z, 30, 1e-4f);
    const qv::Vec3 bForward = b->transform()->forward();
    EXPECT_NEAR(bForward.x, std::sqrt(0.5f), 1e-4f);
    EXPECT_NEAR(bForward.z, std::sqrt(0.5f), 1e-4f);
    const qv::Vec3 cStart = c->transform()->position();
    // The second part is 15 long and turned by 45 degrees, so the third starts at about x 20.61
    // and z 40.61. This only comes out if the second part was placed before its end was read.
    EXPECT_NEAR(cStart.x, 10 + 15 * std::sqrt(0.5f), 1e-3f);
    EXPECT_NEAR(cStart.z, 30 + 15 * std::sqrt(0.5f), 1e-3f);
}

TEST_F(RoadTest, RandomThemeIsNeverWater) {
    auto* road = qv::GameObject::Create("Road")->AddComponent<Road>();
    std::vector<int> seen(kEnvironmentThemeCount, 0);
    // If the four themes are equally likely, the chance that 400 draws miss one of them is
    // negligible.
    for (int i = 0; i < 400; ++i) {
        road->RandomTheme();
        ++seen[size_t(road->theme)];
    }
    EXPECT_EQ(seen[size_t(EnvironmentTheme::Water)], 0);
    for (int t = 0; t < 4; ++t)
        EXPECT_GT(seen[size_t(t)], 0) << t;
}

}  // namespace
}  // namespace game
