#pragma once
// A fresh world per test over a clock the test sets, an empty key-value store in a temporary
// data folder, and a temporary assets folder holding a small task table and a task-finished
// panel that records the banners it is asked to show.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/core/component.h"
#include "engine/core/random.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/storage/prefs.h"
#include "game/core/date_time.h"
#include "game/core/event_manager.h"
#include "game/core/profile.h"
#include "game/core/user_data.h"
#include "game/tasks/task_finish_view.h"
#include "game/tasks/task_manager.h"
#include "tests/testing/harness.h"

namespace game::testing {

/// Stands in for the task-finished panel: notes each banner as "finish <type> <kind> <amount>"
/// or "complete".
class BannerRecorder : public qv::Component, public TaskFinishView {
    QV_COMPONENT(BannerRecorder)
public:
    static std::vector<std::string>* journal;
    void ShowFinish(int task_type, int reward_type, int reward_count) override {
        if (journal)
            journal->push_back("finish " + std::to_string(task_type) + " " +
                               std::to_string(reward_type) + " " + std::to_string(reward_count));
    }
    void ShowComplete() override {
        if (journal) journal->push_back("complete");
    }
};

class TaskTest : public ::testing::Test {
protected:
    /// Row k of the test table: type k + 1 needs 10 or 20 and pays 100 + type or 200 + type,
    /// in money for even types and coins for odd ones.
    static int Need(int choice) { return choice == 0 ? 10 : 20; }
    static int Reward(int type, int choice) { return (choice == 0 ? 100 : 200) + type; }
    static int Kind(int type) { return type % 2 == 0 ? 1 : 0; }

    void SetUp() override {
        std::string id = std::to_string(::getpid()) + "_" +
                         ::testing::UnitTest::GetInstance()->current_test_info()->name();
        root = std::filesystem::temp_directory_path() / ("qv_tasks_" + id);
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "data");
        std::filesystem::create_directories(root / "assets/Resources/Prefabs");
        WriteTable();
        std::ofstream(root / "assets/Resources/Prefabs/TaskFinish.json")
            << R"({"name": "Panel", "components": [{"type": "BannerRecorder"}]})";
        savedAssets = qv::Resources::assetsRoot();
        qv::Resources::SetAssetsRoot(root / "assets");
        qv::Resources::ClearCache();
        qv::TypeRegistry::Add<BannerRecorder>();
        BannerRecorder::journal = &banners;

        ASSERT_TRUE(qv::Prefs::Open(root / "data"));
        qv::Prefs::DeleteAll();
        now = DateTime::FromParts(2024, 5, 10, 9, 30);
        DateTime::SetClock([this] { return now; });
        qv::Random::Seed(7);
        world = std::make_unique<qv::World>();
    }
    void TearDown() override {
        world.reset();
        BannerRecorder::journal = nullptr;
        DateTime::SetClock(nullptr);
        qv::Resources::SetAssetsRoot(savedAssets);
        qv::Resources::ClearCache();
        qv::Prefs::Close();
        std::filesystem::remove_all(root);
    }

    /// The table above; the types in `asks` ask their own two counts instead.
    void WriteTable(const std::map<int, std::pair<int, int>>& asks = {}) {
        std::ofstream out(root / "assets/Resources/MissionData.json");
        out << "{\"missionList\": [";
        for (int type = 1; type <= TaskManager::TOTAL_TASK; ++type) {
            auto own = asks.find(type);
            const std::pair<int, int> need =
                own != asks.end() ? own->second : std::pair<int, int>{Need(0), Need(1)};
            out << (type > 1 ? "," : "") << "{\"type\": " << type
                << ", \"text\": \"Task %s\", \"missionCount\": [" << need.first << ", "
                << need.second << "], \"rewardType\": " << Kind(type) << ", \"rewardCount\": ["
                << Reward(type, 0) << ", " << Reward(type, 1) << "]}";
        }
        out << "]}";
    }

    /// A record at level 10 whose task day is today; tests change what they need, then Store.
    UserData TodaysRecord() const {
        UserData d;
        d.level = 10;
        d.loginDay = now.ToShortDateString();
        return d;
    }
    static void Store(const UserData& d) { qv::Prefs::SetString(Profile::SAVE_NAME, d.ToJson()); }
    /// The record as last written to the store.
    static UserData Stored() {
        UserData d;
        EXPECT_TRUE(UserData::FromJson(qv::Prefs::GetString(Profile::SAVE_NAME), d));
        return d;
    }

    /// Listens to the task events, then creates the manager (which initialises at once).
    TaskManager* StartTasks() {
        EventManager* bus = EventManager::Instance();
        bus->AddListener(
            GameEvent::OnTaskRefresh,
            OnEvent::Bind(this, "refresh",
                          [this](GameEvent, qv::Component*, const EventParam&) { ++refreshes; }));
        bus->AddListener(
            GameEvent::DoTask,
            OnEvent::Bind(this, "do", [this](GameEvent, qv::Component*, const EventParam& p) {
                doTasks.push_back(std::get<int>(p));
            }));
        return TaskManager::Instance();
    }
    static Profile& Record() { return *Profile::Instance(); }

    void Seconds(double s, double dt = 1.0 / 60.0) { qv::testing::StepSeconds(*world, s, dt); }

    std::filesystem::path root;
    std::filesystem::path savedAssets;
    DateTime now;
    std::unique_ptr<qv::World> world;
    std::vector<std::string> banners;
    int refreshes = 0;
    std::vector<int> doTasks;
};

}  // namespace game::testing
