#include "game/tasks/task_manager.h"

#include <algorithm>
#include <climits>

#include "engine/assets/prefab.h"
#include "engine/assets/resources.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/reflection_json.h"
#include "engine/tween/tweens.h"
#include "game/city/build_data.h"
#include "game/core/date_time.h"
#include "game/core/event_manager.h"
#include "game/core/profile.h"
#include "game/shop/shop_manager.h"
#include "game/tasks/mission_data.h"
#include "game/tasks/task_finish_view.h"

namespace game {

QV_REFLECT(TaskManager) {
    t.Field("taskFinish", &TaskManager::taskFinish)
        .Field("taskList", &TaskManager::taskList)
        .Field("finishedTask", &TaskManager::finishedTask)
        .Field("isInit", &TaskManager::isInit)
        .Method("checkTask", &TaskManager::checkTask)
        .Method("FinishAllTask", &TaskManager::FinishAllTask);
}

namespace {

constexpr const char* kTaskFinishPrefab = "Prefabs/TaskFinish";
constexpr size_t kSlots = 3;

bool Contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Takes the first queued type not already dealt in this set; 0 when there is none.
int TakeNext(std::vector<int>& wait, const std::vector<int>& dealt) {
    auto it = std::find_if(wait.begin(), wait.end(), [&](int t) { return !Contains(dealt, t); });
    if (it == wait.end()) return 0;
    int type = *it;
    wait.erase(it);
    return type;
}

}  // namespace

void TaskManager::Awake() {
    CreateTaskFinish();
    taskList = MissionData::LoadList();
    Init();
}

void TaskManager::CreateTaskFinish() {
    auto prefab = qv::Resources::Load<qv::Prefab>(kTaskFinishPrefab);
    qv::GameObject* panel = nullptr;
    if (prefab && prefab->root) {
        panel = qv::Instantiate(prefab->root.get(), transform());
    } else {
        // Without the panel the banners are skipped; tasks still count and pay.
        qv::Log::Warning("missing prefab \"", kTaskFinishPrefab, "\"; task banners are not shown");
        panel = qv::GameObject::Create("TaskFinish", transform());
    }
    panel->name = "TaskFinish";
    taskFinish = panel;
}

TaskFinishView* TaskManager::FinishView() const {
    qv::GameObject* panel = taskFinish.Get();
    return panel ? panel->GetComponent<TaskFinishView>() : nullptr;
}

void TaskManager::checkTask() {
    if (!isInit) Init();
}

void TaskManager::Init() {
    Profile* profile = Profile::Instance();
    if (!profile) return;
    if (profile->Level() < LEVEL_TASK) {
        isInit = false;
        return;
    }
    // The saved set. All three done means the app closed between the third finish and the
    // next set, so its bonus is still unpaid: the bonus is paid in the same write that deals
    // the next set.
    finishedTask = 0;
    const bool newDay = CheckDayFirst();
    if (!newDay) ReplaceUnreportedSlots();
    const std::vector<int>& types = profile->CurrentTask();
    const std::vector<int>& choices = profile->CurrentTaskIdx();
    const std::vector<int>& counts = profile->GetTaskCount();
    for (size_t i = 0; i < kSlots; ++i) {
        GetTaskData(types[i], int(i), choices[i]);
        if (counts[i] >= taskTotalCount[i]) ++finishedTask;
    }
    if (newDay) {
        if (finishedTask > 2) profile->AddMoney(SetBonus());
        if (!checkAllowedTask()) ResetAllTask();
        PushNewTask();
        profile->SetNewTask(true);
    } else if (finishedTask > 2) {
        FinishAllTask();
    }
    isInit = true;
    profile->SetLoginDay(DateTime::Today());
}

bool TaskManager::CheckDayFirst() const {
    Profile* profile = Profile::Instance();
    if (!profile) return false;
    // LoginDay reads a text it cannot parse (the device's date format changed) as the record's
    // default day, which lies in the past: such a player gets a new set and today's text, which
    // is better than keeping a set that could then never be replaced.
    int64_t elapsed = DateTime::Now().micros() - profile->LoginDay().micros();
    return elapsed / DateTime::kMicrosPerDay > 0;
}

bool TaskManager::checkAllowedTask() {
    Profile* profile = Profile::Instance();
    if (!profile) return false;
    const std::vector<int>& disabled = profile->DisableTask();
    std::vector<int> kept;
    for (int type : profile->WaitTask())
        if (!Contains(disabled, type) && !Contains(kept, type) && !Unreported(type))
            kept.push_back(type);
    bool enough = kept.size() > 2;
    profile->SetWaitTask(std::move(kept));
    return enough;
}

void TaskManager::ResetAllTask() {
    Profile* profile = Profile::Instance();
    if (!profile) return;
    std::vector<int> pool;
    for (int type = 1; type <= TOTAL_TASK; ++type)
        if (!Contains(profile->DisableTask(), type) && !Unreported(type)) pool.push_back(type);
    std::vector<int> queue;
    queue.reserve(pool.size());
    while (!pool.empty()) {
        size_t at = size_t(qv::Random::Range(0, int(pool.size())));
        queue.push_back(pool[at]);
        pool.erase(pool.begin() + std::ptrdiff_t(at));
    }
    profile->SetWaitTask(std::move(queue));
}

int TaskManager::FittingChoices(int type) const {
    const Mission* row = Row(type);
    if (!row) return 0;
    const int room = Room(type);
    return int(std::count_if(row->missionCount.begin(), row->missionCount.end(),
                             [room](int need) { return need <= room; }));
}

void TaskManager::DealSlot(size_t i, std::vector<int>& wait, const std::vector<int>& taken,
                           std::vector<int>& postponed, int& type, int& choice) {
    Profile* profile = Profile::Instance();
    type = TakeNext(wait, taken);
    while (type != 0 && Row(type) && FittingChoices(type) == 0) {
        postponed.push_back(type);
        type = TakeNext(wait, taken);
    }
    if (type == 0) {
        // Callers refill the queue first, so this only happens with almost every type
        // disabled: reshuffle, and if even that has nothing new the slot keeps its type.
        ResetAllTask();
        wait = profile->WaitTask();
        type = TakeNext(wait, taken);
        if (type == 0) {
            qv::Log::Warning("fewer than three task types are left to deal");
            type = profile->CurrentTask()[i];
        }
    }
    // The choices are in rising order: those within reach are the first ones.
    const int choiceCount = FittingChoices(type);
    choice = choiceCount > 0 ? qv::Random::Range(0, choiceCount) : 0;
    GetTaskData(type, int(i), choice);
}

void TaskManager::ReplaceUnreportedSlots() {
    Profile* profile = Profile::Instance();
    if (!profile) return;
    std::vector<int> types = profile->CurrentTask();
    std::vector<int> choices = profile->CurrentTaskIdx();
    const std::vector<int> counts = profile->GetTaskCount();
    auto open = [&](size_t i) {
        return Unreported(types[i]) && counts[i] < GetTaskRequireCount(types[i], choices[i]);
    };
    bool any = false;
    for (size_t i = 0; i < kSlots; ++i)
        any = any || open(i);
    if (!any) return;
    // A record from a build that still dealt a type nothing reports: such a slot could never
    // finish, so it gets the next type from the queue; the other slots keep their progress.
    if (!checkAllowedTask()) ResetAllTask();
    std::vector<int> wait = profile->WaitTask();
    std::vector<int> postponed;
    for (size_t i = 0; i < kSlots; ++i) {
        if (!open(i)) continue;
        DealSlot(i, wait, types, postponed, types[i], choices[i]);
        profile->SetTaskCount(0, int(i));
    }
    for (int type : postponed)
        if (!Contains(wait, type)) wait.push_back(type);
    profile->SetCurrentTask(std::move(types));
    profile->SetCurrentTaskIdx(std::move(choices));
    profile->SetWaitTask(std::move(wait));
}

void TaskManager::PushNewTask() {
    Profile* profile = Profile::Instance();
    if (!profile) return;
    std::vector<int> wait = profile->WaitTask();
    std::vector<int> types, choices;
    std::vector<int>& counts = profile->GetTaskCount();
    // A type whose every choice asks more than play can still bring waits for a later set.
    std::vector<int> postponed;
    for (size_t i = 0; i < kSlots; ++i) {
        int type = 0, choice = 0;
        DealSlot(i, wait, types, postponed, type, choice);
        counts[i] = 0;
        types.push_back(type);
        choices.push_back(choice);
    }
    for (int type : postponed)
        if (!Contains(wait, type)) wait.push_back(type);
    profile->SetCurrentTask(std::move(types));
    profile->SetCurrentTaskIdx(std::move(choices));
    profile->SetWaitTask(std::move(wait));
    profile->SetTaskSet(profile->TaskSet() + 1);
    finishedTask = 0;
    EventManager::Post(GameEvent::OnTaskRefresh, this);
    // Set after the post on purpose: a task list open while the set arrives clears the flag in
    // its refresh, and the new set must still count as unseen.
    profile->SetNewTask(true);
}

void TaskManager::GetTaskData(int type, int i, int r) {
    if (i < 0 || size_t(i) >= kSlots) return;
    const Mission* row = Row(type);
    if (!row || r < 0 || size_t(r) >= row->missionCount.size()) {
        qv::Log::Warning("task type ", type, " has no count choice ", r, " in the task table");
        taskTotalCount[size_t(i)] = kUnreachable;
        taskReward[size_t(i)] = 0;
        return;
    }
    taskTotalCount[size_t(i)] = row->missionCount[size_t(r)];
    taskReward[size_t(i)] = size_t(r) < row->rewardCount.size() ? row->rewardCount[size_t(r)] : 0;
}

void TaskManager::RunTask(int task_type, int quantity) {
    Profile* profile = Profile::Instance();
    if (!profile || profile->Level() < LEVEL_TASK) return;
    const std::vector<int>& types = profile->CurrentTask();
    auto it = std::find(types.begin(), types.end(), task_type);
    if (it == types.end()) return;
    size_t i = size_t(it - types.begin());
    if (i >= kSlots) return;
    int done = profile->GetTaskCount()[i];
    if (done >= taskTotalCount[i]) return;
    // The count may pass the requirement; it is kept as reported, short of overflowing.
    int64_t sum = std::clamp<int64_t>(int64_t(done) + quantity, INT_MIN, INT_MAX);
    profile->SetTaskCount(int(sum), int(i));
    EventManager::Post(GameEvent::DoTask, this, int(i));
    if (sum >= taskTotalCount[i]) {
        const Mission* row = Row(task_type);
        SetTaskFinish(task_type, row ? row->rewardType : 0, taskReward[i]);
    }
}

void TaskManager::SetTaskDisable(int task_type) {
    Profile* profile = Profile::Instance();
    if (!profile || Contains(profile->DisableTask(), task_type)) return;
    std::vector<int> disabled = profile->DisableTask();
    disabled.push_back(task_type);
    profile->SetDisableTask(std::move(disabled));
}

void TaskManager::SetTaskFinish(int task_type, int reward_type, int reward_count) {
    if (TaskFinishView* view = FinishView()) view->ShowFinish(task_type, reward_type, reward_count);
    if (Profile* profile = Profile::Instance()) {
        if (reward_type != 0)
            profile->AddMoney(reward_count);
        else
            profile->AddCoins(reward_count);
    }
    finishedTask += 1;
    if (finishedTask > 2) Invoke("FinishAllTask", kSetBonusDelay);
}

int TaskManager::Room(int type) {
    if (type == 7 || type == 14) {
        // Hats or skins still to unlock: a look once owned unlocks no more.
        ShopManager* shop = ShopManager::Live();
        const int left =
            shop ? shop->LooksLeft(type == 7 ? LookCategory::Hat : LookCategory::Skin) : -1;
        return left < 0 ? kUnreachable : left;
    }
    if (type != 3 && type != 18 && type != 21) return kUnreachable;
    std::shared_ptr<BuildData> table = BuildData::Load();
    Profile* profile = Profile::Instance();
    if (!table || !profile) return kUnreachable;
    return Room(type, *table,
                [profile](const std::string& name) { return profile->GetBuildGrade(name); });
}

int TaskManager::Room(int type, const BuildData& table,
                      const std::function<int(const std::string&)>& grade) {
    if (type != 3 && type != 18 && type != 21) return kUnreachable;
    int64_t room = 0;
    for (const BuildLockData& b : table.BuildLockList) {
        const int64_t left = std::max<int64_t>(0, int64_t(b.consumeNum) - grade(b.name));
        if (left == 0) continue;
        if (type == 3)
            room += 1;
        else if (type == 18 && (b.consumeType == 1 || b.consumeType == 2))
            room += left;
        else if (type == 21 && b.consumeType == 0)
            room += left;
    }
    return int(std::min<int64_t>(room, kUnreachable));
}

int TaskManager::SetBonus() const {
    Profile* profile = Profile::Instance();
    return profile ? profile->TaskSet() + 4 : 0;
}

void TaskManager::FinishAllTask() {
    const int bonus = SetBonus();
    if (TaskFinishView* view = FinishView()) view->ShowComplete();
    // Real time, so the next set arrives even while an ad holds the game still. The tween dies
    // with the manager. The bonus the banner shows is paid with the next set, in one write: a
    // set still complete in the record is one whose bonus is not yet paid, so closing the game
    // in between pays it once at the next start rather than twice.
    qv::Handle<TaskManager> self(this);
    qv::Tweens::DelayedCall(
        kNewSetDelay,
        [self, bonus] {
            TaskManager* manager = self.Get();
            if (!manager) return;
            if (Profile* profile = Profile::Instance()) profile->AddMoney(bonus);
            if (!manager->checkAllowedTask()) manager->ResetAllTask();
            manager->PushNewTask();
        },
        true)
        .SetTarget(this);
}

int TaskManager::GetTaskRequireCount(int type, int count_idx) const {
    return GetTaskInfo(type, count_idx).taskCount;
}

TaskInfo TaskManager::GetTaskInfo(int type, int count_idx) const {
    TaskInfo info;
    info.taskCount = kUnreachable;
    const Mission* row = Row(type);
    if (!row) return info;
    info.taskIntro = row->text;
    info.rewardType = row->rewardType;
    if (count_idx >= 0 && size_t(count_idx) < row->missionCount.size())
        info.taskCount = row->missionCount[size_t(count_idx)];
    if (info.taskCount == 1 && !row->textOne.empty()) info.taskIntro = row->textOne;
    if (count_idx >= 0 && size_t(count_idx) < row->rewardCount.size())
        info.rewardCount = row->rewardCount[size_t(count_idx)];
    return info;
}

const Mission* TaskManager::Row(int type) const {
    if (type < 1 || size_t(type) > taskList.size()) return nullptr;
    return &taskList[size_t(type - 1)];
}

}  // namespace game
