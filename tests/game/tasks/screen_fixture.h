#pragma once
// The task tests' world and table, plus an ads facade whose rewarded ads are watched at once
// (or refused), and builders for the task screens' widgets.
#include <functional>
#include <mutex>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/ads/base_ads_manager.h"
#include "tests/game/tasks/task_fixture.h"

namespace game::testing {

class InstantAds : public BaseAdsManager {
    QV_COMPONENT(InstantAds)
public:
    /// Whether the next rewarded ads are watched to the end.
    bool grant = true;
    std::vector<RewardType> asked;

    void PlayerRewardAds() override {
        std::function<void()> reward;
        {
            std::lock_guard lock(RewardLock());
            asked.push_back(rewardType);
            reward = rewardCallback;
        }
        if (grant && reward) reward();
    }
};

class ScreenTest : public TaskTest {
protected:
    void SetUp() override {
        TaskTest::SetUp();
        BaseAdsManager::ResetClassValues();
        ads = qv::GameObject::Create("Ads")->AddComponent<InstantAds>();
    }

    /// An inactive object under `parent`; the caller wires it, then activates the root.
    static qv::GameObject* Child(const char* name, qv::GameObject* parent = nullptr) {
        qv::GameObject* g = qv::GameObject::Create(name, parent ? parent->transform() : nullptr);
        if (!parent) g->SetActive(false);
        return g;
    }
    static qv::Text* Label(const char* name, qv::GameObject* parent) {
        return Child(name, parent)->AddComponent<qv::Text>();
    }
    static qv::Image* Picture(const char* name, qv::GameObject* parent) {
        return Child(name, parent)->AddComponent<qv::Image>();
    }

    /// Writes `d`, creates the manager and lets it settle for a frame.
    TaskManager* Begin(const UserData& d) {
        Store(d);
        TaskManager* tasks = StartTasks();
        Seconds(1.0 / 60.0);
        return tasks;
    }

    /// Today's record at level 10 with types 1, 2, 3 on their first choice (need 10) and the
    /// given counts.
    UserData Dealt(std::vector<int> counts) const {
        UserData d = TodaysRecord();
        d.currentTask = {1, 2, 3};
        d.currentTaskIdx = {0, 0, 0};
        d.currentTaskCount = std::move(counts);
        d.taskSet = 3;
        d.newTask = true;
        return d;
    }

    InstantAds* ads = nullptr;
};

}  // namespace game::testing
