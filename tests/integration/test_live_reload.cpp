// Live reload (--watch) under a running game: a level file edited on disk mid-run is built
// again under the character, which keeps running from where it was; an edit with a fault (the
// whole checker's, the level or city map built aside from the game) is refused with the
// checker's message on screen and the game plays on with the level it had; a city map edited
// starts the level again with the new map.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/transform.h"
#include "engine/navigation/navigation.h"
#include "game/check/live_reload.h"
#include "game/city/life/patrol_npc.h"
#include "game/core/game_manager.h"
#include "game/level/gameplay.h"
#include "game/level/road.h"
#include "game/run/gates/expression_gate.h"
#include "game/run/player_controller.h"
#include "game/ui/toast_overlay.h"
#include "source_paths.h"
#include "tests/testing/game_harness.h"

namespace qv::testing {
namespace {

std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// Taken or still ahead: a gate of the level on the road now.
bool RoadHasGate(const std::string& calculation) {
    game::Road* road = game::GameManager::Instance()->GetLevelRoad().Get();
    if (!road) return false;
    for (auto* gate : road->gameObject()->GetComponentsInChildren<game::ExpressionGate>(true))
        if (gate->calculation == calculation) return true;
    return false;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// The level has started again: a character other than `before` waits at the start.
bool StartShownBy(GameHarness& game, const game::PlayerController* before) {
    GameObject* fresh = game.Find("PlayerController");
    auto* c = fresh ? fresh->GetComponent<game::PlayerController>() : nullptr;
    return c && c != before && !c->enabled() && game.Find("StartButton") != nullptr;
}

TEST(LiveReload, AnEditedLevelIsBuiltAgainUnderTheRunningCharacterAndABrokenOneIsRefused) {
    const auto overlay =
        std::filesystem::temp_directory_path() / ("qv_live_reload_" + std::to_string(::getpid()));
    const auto level = overlay / "Resources" / "Levels" / "level001.json";
    std::filesystem::remove_all(overlay);
    std::filesystem::create_directories(level.parent_path());
    const std::string shipped =
        ReadText(std::filesystem::path(QV_SOURCE_ASSETS_DIR) / "Resources/Levels/level001.json");
    ASSERT_NE(shipped.find("\"calculation\": \"+20\""), std::string::npos);
    WriteText(level, shipped);

    LaunchOptions options;
    options.watch = true;
    options.assetsOverlay = overlay.string();
    options.level = 1;
    GameHarness game(options);
    ASSERT_TRUE(game.Boot());
    auto* watcher = FindObjectOfType<game::LiveReload>();
    ASSERT_NE(watcher, nullptr) << "--watch installs live reload";
    ASSERT_TRUE(game.RunUntil([&] { return game.Find("StartButton") != nullptr; }, 30));
    game.Frames(10);
    ASSERT_TRUE(game.Tap("StartButton"));
    // Steered towards the left gates (the first row's "+20", made "+77" below); the road prefab's
    // rebuild below then comes just before the first row, not while the body is in it.
    game.PointerDown(game.ScreenCentre());
    game.Seconds(0.5);
    game.Drag(game.ScreenCentre(), game.ScreenCentre() - Vec2(150, 0), 0.1);
    game.Seconds(0.7);
    GameObject* player = game.Find("PlayerController");
    ASSERT_NE(player, nullptr);
    auto* pc = player->GetComponent<game::PlayerController>();
    const float before = player->transform()->position().z;
    ASSERT_GT(before, 3) << "running";
    EXPECT_FALSE(RoadHasGate("+77"));

    // A gate's sum changed on disk, mid-run.
    WriteText(level, Replaced(shipped, "\"calculation\": \"+20\"", "\"calculation\": \"+77\""));
    ASSERT_TRUE(game.RunUntil([&] { return watcher->reloads == 1; }, 3)) << watcher->lastMessage;
    game.Frames(5);
    EXPECT_EQ(watcher->lastMessage, "reloaded level001.json");
    EXPECT_EQ(game::ToastOverlay::Instance()->message(), "reloaded level001.json");
    EXPECT_TRUE(RoadHasGate("+77")) << "the road is built from the edited file";
    EXPECT_GE(player->transform()->position().z, before) << "the character keeps its distance";
    EXPECT_TRUE(pc->enabled()) << "and goes on running";

    // A road element's prefab changed: the level on the road is built again with it (a height
    // gate's panel made narrower).
    const auto gatePrefab = overlay / "Resources" / "Prefabs" / "Road" / "TallGate.json";
    std::filesystem::create_directories(gatePrefab.parent_path());
    const std::string gate = ReadText(std::filesystem::path(QV_SOURCE_ASSETS_DIR) /
                                      "Resources/Prefabs/Road/TallGate.json");
    ASSERT_NE(gate.find("2.7,"), std::string::npos);
    auto panelWidths = [] {
        std::vector<float> widths;
        game::Road* road = game::GameManager::Instance()->GetLevelRoad().Get();
        for (auto* g : road->gameObject()->GetComponentsInChildren<game::TallGate>(true))
            if (Transform* panel = g->transform()->Find("Blue/Panel"))
                widths.push_back(panel->localScale().x);
        return widths;
    };
    ASSERT_FALSE(panelWidths().empty());
    EXPECT_FLOAT_EQ(panelWidths().front(), 2.7f);
    WriteText(gatePrefab, Replaced(gate, "2.7,", "2.5,"));
    ASSERT_TRUE(game.RunUntil([&] { return watcher->reloads == 2; }, 3)) << watcher->lastMessage;
    game.Frames(2);
    EXPECT_EQ(watcher->lastMessage, "reloaded TallGate.json");
    for (float width : panelWidths())
        EXPECT_FLOAT_EQ(width, 2.5f);
    EXPECT_TRUE(RoadHasGate("+77")) << "the level's own edit stays";
    EXPECT_TRUE(pc->enabled()) << "and the run goes on";
    // Its reach made narrower, every row of two height gates would leave a gap: refused, with
    // the level on the road named, and the gates stay as they were.
    const std::string narrower = Replaced(gate, "\"size\": [\n    3.0,", "\"size\": [\n    2.6,");
    ASSERT_NE(narrower, gate);
    WriteText(gatePrefab, Replaced(narrower, "2.7,", "2.5,"));
    ASSERT_TRUE(game.RunUntil([&] { return watcher->refused == 1; }, 3)) << watcher->lastMessage;
    EXPECT_EQ(watcher->lastMessage.rfind("level001.json with TallGate.json: Row1: the gate row at "
                                         "z 13.9 does not span the road",
                                         0),
              0u)
        << watcher->lastMessage;
    EXPECT_EQ(watcher->reloads, 2);
    for (float width : panelWidths())
        EXPECT_FLOAT_EQ(width, 2.5f);
    WriteText(gatePrefab, Replaced(gate, "2.7,", "2.5,"));
    ASSERT_TRUE(game.RunUntil([&] { return watcher->reloads == 3; }, 3)) << watcher->lastMessage;
    EXPECT_TRUE(pc->enabled()) << "the run goes on";

    // Edits with faults: a misspelt field (the loader's message names the place), a file cut
    // short, a gate moved so that its row leaves a gap, a gate moved off the road (both found
    // on the level built aside from the game). The game keeps the level it has and plays on.
    struct Broken {
        std::string text, said;
    };
    const Broken broken[] = {
        {Replaced(shipped, "\"calculation\": \"+20\"", "\"calculaton\": \"+20\""),
         "level001.json: /children/1/children/1/children/0/overrides/#TallGate/calculaton: "
         "unknown field"},
        {shipped.substr(0, shipped.size() / 2), "level001.json"},
        {Replaced(shipped, "[\n        -1.5,", "[\n        -1.8,"),
         "level001.json: Row1: the gate row at z 13.9 does not span the road"},
        {Replaced(shipped, "[\n        1.5,", "[\n        6.5,"),
         "level001.json: Right at z 13.9 stands 3.50 off the road's edge"},
    };
    for (const Broken& b : broken) {
        SCOPED_TRACE(b.said);
        const int refused = watcher->refused;
        const float at = player->transform()->position().z;
        WriteText(level, b.text);
        ASSERT_TRUE(game.RunUntil([&] { return watcher->refused == refused + 1; }, 3));
        EXPECT_EQ(watcher->lastMessage.rfind(b.said, 0), 0u) << watcher->lastMessage;
        EXPECT_EQ(game::ToastOverlay::Instance()->message(), watcher->lastMessage)
            << "the message is shown whole";
        EXPECT_EQ(watcher->reloads, 3);
        EXPECT_TRUE(RoadHasGate("+77")) << "the level built before stays";
        game.Seconds(0.5);
        EXPECT_GT(player->transform()->position().z, at) << "the run goes on";
    }

    // A road that now ends behind the character: the level starts again.
    std::string text = ReadText(std::filesystem::path(QV_SOURCE_ASSETS_DIR).parent_path() /
                                "tests/game/level/check_fixtures/good.json");
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"30.0", "3.0"},
                                   {"30.0", "3.0"},
                                   {"60.0", "4.0"},
                                   {"\"position\": 55.0", "\"position\": 3.0"},
                                   {"\"position\": 14.0", "\"position\": 2.0"}})
        text = Replaced(text, from, to);
    ASSERT_GT(player->transform()->position().z, 10) << "well past the short road's end";
    WriteText(level, text);
    ASSERT_TRUE(game.RunUntil([&] { return watcher->reloads == 4; }, 3)) << watcher->lastMessage;
    game.PointerUp();
    // The scene is loaded again: a new character waits at the start.
    ASSERT_TRUE(game.RunUntil([&] { return StartShownBy(game, pc); }, 10));
    player = game.Find("PlayerController");
    pc = player->GetComponent<game::PlayerController>();
    EXPECT_LT(player->transform()->position().z, 5);

    // A task table with a task no count of which play can bring is refused with the checker's
    // message for it.
    const auto table = overlay / "Resources" / "MissionData.json";
    std::filesystem::copy_file(std::filesystem::path(QV_SOURCE_ASSETS_DIR).parent_path() /
                                   "tests/game/level/check_fixtures/unfinishable_task/Resources/"
                                   "MissionData.json",
                               table);
    const int refusedTables = watcher->refused;
    ASSERT_TRUE(game.RunUntil([&] { return watcher->refused == refusedTables + 1; }, 3));
    EXPECT_EQ(watcher->lastMessage.rfind("MissionData.json: /missionList/2/missionCount: task "
                                         "type 3 can never be finished",
                                         0),
              0u)
        << watcher->lastMessage;
    // Taken away again: the shipped table is read, and the level starts again with it.
    std::filesystem::remove(table);
    ASSERT_TRUE(game.RunUntil([&] { return watcher->reloads == 5; }, 3)) << watcher->lastMessage;
    EXPECT_EQ(watcher->lastMessage, "reloaded MissionData.json");
    ASSERT_TRUE(game.RunUntil([&] { return StartShownBy(game, pc); }, 10));
    pc = game.Find("PlayerController")->GetComponent<game::PlayerController>();

    // A city map, read as the level starts: one that sends a townsperson's walk off the
    // walkable area is refused with the checker's message (the map built aside from the game,
    // whose level stays); a sound one starts the level again with the map as edited.
    auto townspersonSpeed = [] {
        for (auto* npc : FindObjectsOfType<game::PatrolNpc>(true))
            if (npc->gameObject()->name == "Npc0")
                if (auto* agent = npc->GetComponent<NavMeshAgent>()) return agent->speed;
        return 0.f;
    };
    EXPECT_FLOAT_EQ(townspersonSpeed(), 2.9f) << "the city of the level, as shipped";
    const auto cityMap = overlay / "Resources" / "Prefabs" / "City1.json";
    const std::string city =
        ReadText(std::filesystem::path(QV_SOURCE_ASSETS_DIR) / "Resources/Prefabs/City1.json");
    const std::string patrolPoint = "\"P1\",\n       \"position\": [\n        -19,";
    ASSERT_NE(city.find(patrolPoint), std::string::npos);
    WriteText(cityMap,
              Replaced(city, patrolPoint, "\"P1\",\n       \"position\": [\n        -90,"));
    const int refusedMaps = watcher->refused, reloadsBefore = watcher->reloads;
    ASSERT_TRUE(game.RunUntil([&] { return watcher->refused == refusedMaps + 1; }, 5));
    EXPECT_EQ(watcher->lastMessage,
              "City1.json: Npc0: the walk from patrol point 0 to the next cannot be made");
    EXPECT_EQ(game::ToastOverlay::Instance()->message(), watcher->lastMessage);
    game.Frames(5);
    EXPECT_EQ(watcher->reloads, reloadsBefore);
    EXPECT_EQ(game.Find("PlayerController")->GetComponent<game::PlayerController>(), pc)
        << "the level did not start again";
    ASSERT_NE(city.find("\"speed\": 2.9"), std::string::npos);
    WriteText(cityMap, Replaced(city, "\"speed\": 2.9", "\"speed\": 3.7"));
    ASSERT_TRUE(game.RunUntil([&] { return watcher->reloads == reloadsBefore + 1; }, 5))
        << watcher->lastMessage;
    EXPECT_EQ(watcher->lastMessage, "reloaded City1.json");
    ASSERT_TRUE(game.RunUntil([&] { return StartShownBy(game, pc); }, 10));
    EXPECT_FLOAT_EQ(townspersonSpeed(), 3.7f) << "the level's city is the edited map";
    std::filesystem::remove_all(overlay);
}

}  // namespace
}  // namespace qv::testing
