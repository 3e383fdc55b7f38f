#pragma once
// The daily tasks: from level 10 on the player has three tasks at a time, dealt from a shuffled
// queue of the task types and replaced on the first start of a new calendar day or once all three
// are done. Game code reports progress with RunTask; the manager counts it, pays each finished
// task at once and a set bonus when all three are done, and tells the task screens through the
// event bus (DoTask, OnTaskRefresh). Everything that must outlive the app run is in the save
// record, through Profile.
//
// Days come from DateTime::Now() (game/core/date_time.h), the one clock tests replace.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "game/core/singleton.h"
#include "game/tasks/mission.h"
#include "game/tasks/task_info.h"

namespace qv {
class GameObject;
}

namespace game {

struct BuildData;
class TaskFinishView;

class TaskManager : public Singleton<TaskManager> {
    QV_COMPONENT(TaskManager)
public:
    /// Task types are 1..TOTAL_TASK.
    static constexpr int TOTAL_TASK = 21;
    /// The first level with tasks.
    static constexpr int LEVEL_TASK = 10;
    /// The seconds between the third finish and the set bonus (game time), and between the
    /// bonus and the next set (real time).
    static constexpr float kSetBonusDelay = 4.f;
    static constexpr float kNewSetDelay = 4.f;
    /// The requirement of a task whose table row or choice is missing: it can never finish.
    static constexpr int kUnreachable = 2147483647;

    /// The task-finished panel, a child named "TaskFinish" made from "Prefabs/TaskFinish".
    qv::Handle<qv::GameObject> taskFinish;
    /// The task table; row k is type k + 1.
    std::vector<Mission> taskList;
    /// Required count and reward of each current task.
    std::array<int, 3> taskTotalCount{};
    std::array<int, 3> taskReward{};
    /// How many of the three current tasks are finished.
    int finishedTask = 0;
    /// Tasks are active: level 10 reached and initialised.
    bool isInit = false;

    /// Initialises unless already done; level loading calls it on every level load.
    void checkTask();
    /// Below level 10 leaves the tasks inactive. Otherwise deals a new set on a new day, or picks
    /// up the saved set (paying its bonus when it is all done), and stamps today.
    void Init();
    /// True on any calendar day after the saved loginDay.
    bool CheckDayFirst() const;
    /// Drops disabled types (and duplicates) from the queue; true when three or more remain.
    bool checkAllowedTask();
    /// Refills the queue with every allowed type in a random order.
    void ResetAllTask();
    /// Deals the next three queued types with random difficulty choices and posts OnTaskRefresh.
    void PushNewTask();
    /// Looks up the requirement and reward of slot `i` from type `type`, choice `r`.
    void GetTaskData(int type, int i, int r);

    /// Reports `quantity` units of `task_type`; reports of a type not current, of a finished
    /// task or below level 10 are ignored.
    void RunTask(int task_type, int quantity);
    /// Never deal this type again.
    void SetTaskDisable(int task_type);
    /// Shows the finished banner, pays the reward and, at the third finish, schedules the set
    /// bonus. The task card's ad button calls it too.
    void SetTaskFinish(int task_type, int reward_type, int reward_count);
    /// Shows the complete banner, then after kNewSetDelay seconds of real time pays the set
    /// bonus it showed (taskSet + 4 money) and deals the next set, both in one write. Also
    /// called by name.
    void FinishAllTask();
    /// The bonus of the current set: taskSet + 4 money.
    int SetBonus() const;
    /// The most units of `type` play can still bring, or kUnreachable when play sets no bound:
    /// the buildings left to complete (3), and the body size (18) or coins (21) they still
    /// take; the hats (7) and skins (14) not yet owned. Only difficulty choices within this
    /// are dealt.
    static int Room(int type);
    /// The same for `table` with the build grades `grade` gives (0 for a new player).
    static int Room(int type, const BuildData& table,
                    const std::function<int(const std::string&)>& grade);
    /// Types play cannot bring: nothing reports free gifts (17), and no level holds a weight
    /// booster (13). They are never dealt.
    static bool Unreported(int type) { return type == 13 || type == 17; }

    /// The required count of choice `count_idx` of `type` (kUnreachable when not in the table).
    int GetTaskRequireCount(int type, int count_idx) const;
    /// The requirement, reward and text of choice `count_idx` of `type`.
    TaskInfo GetTaskInfo(int type, int count_idx) const;

    void Awake() override;

private:
    /// How many difficulty choices of `type` lie within Room(type).
    int FittingChoices(int type) const;
    /// Deals slot `i` from `wait`: the next queued type not in `taken` with a choice within
    /// reach (types with none go to `postponed`), and a random choice among those in reach.
    void DealSlot(size_t i, std::vector<int>& wait, const std::vector<int>& taken,
                  std::vector<int>& postponed, int& type, int& choice);
    /// Same-day start: an unfinished slot of a type nothing reports gets the next queued type.
    void ReplaceUnreportedSlots();
    /// The table row of `type`, or none.
    const Mission* Row(int type) const;
    TaskFinishView* FinishView() const;
    void CreateTaskFinish();
};

}  // namespace game
