/*
 * Exercises delayed actions by stepping a fresh world by set amounts of time and counting how
 * often the action ran. The actions wait on a DelayProcessor component, whose host is a root
 * object of the active scene, so both the time scale and the life of that scene decide whether an
 * action runs.
 */
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "game/core/common_tools.h"
#include "game/core/delay_processor.h"
#include "tests/game/core/core_fixture.h"

namespace game {
namespace {

using testing::CoreTest;

class DelayProcessorTest : public CoreTest {
protected:
    // The time scale is global, so it goes back to 1 here; otherwise a test ending at 0.5 would
    // slow the next one.
    void TearDown() override {
        qv::Time::SetTimeScale(1);
        CoreTest::TearDown();
    }
};

TEST_F(DelayProcessorTest, WaitsInGameTime) {
    int runs = 0;
    Frames(1);
    DelayProcessor::DelayProcess(0.5f, [&] { ++runs; });
    qv::testing::StepSeconds(*world, 0.4);
    EXPECT_EQ(runs, 0);
    qv::Time::SetTimeScale(0);
    qv::testing::StepSeconds(*world, 2.0);
    EXPECT_EQ(runs, 0) << "stalls while the time scale is 0";
    qv::Time::SetTimeScale(0.5f);
    // 0.4 s of the wait has passed. At half speed 0.15 s adds 0.075, making 0.475, and the next
    // 0.1 s adds 0.05, making 0.525, which is past the 0.5 s wait.
    qv::testing::StepSeconds(*world, 0.15);
    EXPECT_EQ(runs, 0) << "0.075 s of game time is not yet the last 0.1 s";
    qv::testing::StepSeconds(*world, 0.1);
    EXPECT_EQ(runs, 1);
    qv::testing::StepSeconds(*world, 1.0);
    EXPECT_EQ(runs, 1) << "once";
}

TEST_F(DelayProcessorTest, HostIsOneRootOfTheActiveScene) {
    auto* parent = qv::GameObject::Create("Holder");
    // A decoy: it bears the host's name but is a child, and the host must be a root.
    qv::GameObject::Create(DelayProcessor::kHostName, parent->transform());
    DelayProcessor::DelayProcess(1, nullptr);
    DelayProcessor::DelayProcess(1, nullptr);
    qv::GameObject* host = CommonTools::FindSceneRoot(DelayProcessor::kHostName);
    ASSERT_NE(host, nullptr) << "the child of the same name is not used";
    int hosts = 0;
    for (auto* root : qv::SceneManager::GetActiveScene()->GetRootGameObjects())
        hosts += root->name == DelayProcessor::kHostName;
    EXPECT_EQ(hosts, 1);
    EXPECT_EQ(host->GetComponents<DelayProcessor>().size(), 1u);
    qv::testing::StepSeconds(*world, 1.5);  // empty actions are skipped after the wait
}

TEST_F(DelayProcessorTest, ReplacingTheSceneDropsPendingActions) {
    UseGameScenes();
    qv::SceneManager::LoadSceneAsync("Gameplay");
    Frames(3);
    int runs = 0;
    DelayProcessor::DelayProcess(0.5f, [&] { ++runs; });
    // The second load replaces the scene that holds the host. The step after it runs well past the
    // 0.5 s wait, so a surviving action would show.
    qv::SceneManager::LoadSceneAsync("Gameplay");
    qv::testing::StepSeconds(*world, 1.0);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(CommonTools::FindSceneRoot(DelayProcessor::kHostName), nullptr);
}

}  // namespace
}  // namespace game
