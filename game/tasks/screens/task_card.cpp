/*
 * Shows one slot of the saved task list and lets a rewarded ad complete it. Init reads the type,
 * the chosen count and the progress at taskIdx from the profile, asks the task manager for the
 * matching details and redraws the card; it runs on Awake and again at each refresh event. The ad
 * path works from the taskInfo that the last Init stored, writes the full count to the profile,
 * reports the finish to the manager and updates the card directly.
 */
#include "game/tasks/screens/task_card.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/reflection_json.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/profile.h"
#include "game/tasks/task_manager.h"

namespace game {

QV_REFLECT(Task) {
    t.Field("taskIcon", &Task::taskIcon)
        .Field("rewardIcon", &Task::rewardIcon)
        .Field("rewardBG", &Task::rewardBG)
        .Field("progressBar", &Task::progressBar)
        .Field("rewardTick", &Task::rewardTick)
        .Field("adBtn", &Task::adBtn)
        .Field("progressTxt", &Task::progressTxt)
        .Field("rewardCount", &Task::rewardCount)
        .Field("taskTxt", &Task::taskTxt)
        .Field("taskIdx", &Task::taskIdx)
        .Field("rewardIconPath", &Task::rewardIconPath)
        .Field("taskType", &Task::taskType)
        .Field("taskCountIdx", &Task::taskCountIdx)
        .Field("currentCount", &Task::currentCount)
        .Field("taskInfo", &Task::taskInfo)
        .Method("Init", &Task::Init)
        .Method("ClickAD", &Task::ClickAD);
}

namespace {

// An index outside the list reads as 0, so a save with too few entries gives type 0 and no
// progress instead of an out-of-range access.
int At(const std::vector<int>& list, int i) {
    return i >= 0 && size_t(i) < list.size() ? list[size_t(i)] : 0;
}

}  // namespace

void Task::Awake() {
    Init();
    task_screens::Listen(GameEvent::OnTaskRefresh, OnEvent(this, &Task::OnTaskRefresh));
}

void Task::OnDestroy() {
    task_screens::StopListening(GameEvent::OnTaskRefresh, OnEvent(this, &Task::OnTaskRefresh));
}

void Task::OnTaskRefresh(GameEvent, qv::Component*, const EventParam&) {
    Init();
}

// Returns with the card unchanged when the profile or the task manager is unavailable.
void Task::Init() {
    Profile* profile = task_screens::SaveRecord();
    TaskManager* tasks = task_screens::Tasks();
    if (!profile || !tasks) return;
    taskType = At(profile->CurrentTask(), taskIdx);
    taskCountIdx = At(profile->CurrentTaskIdx(), taskIdx);
    currentCount = At(profile->GetTaskCount(), taskIdx);
    taskInfo = tasks->GetTaskInfo(taskType, taskCountIdx);
    const int required = taskInfo.taskCount;
    // Reports may pass the requirement; the card never shows more than it asked for.
    currentCount = std::min(currentCount, required);

    task_screens::SetSprite(taskIcon, task_screens::TaskIcon(taskType));
    task_screens::SetSprite(rewardIcon,
                            task_screens::RewardIcon(rewardIconPath, taskInfo.rewardType));
    task_screens::SetText(taskTxt, task_screens::TaskText(taskInfo.taskIntro, required));
    task_screens::SetText(rewardCount, task_screens::RewardText(taskInfo.rewardCount));
    task_screens::SetText(progressTxt, task_screens::ProgressText(currentCount, required));
    // A requirement of 0 would divide by zero, so the bar is drawn full, which agrees with the
    // finish test below since 0 >= 0 holds. Otherwise 3 of 4 fills it to 0.75.
    if (qv::Image* bar = progressBar.Get())
        bar->fillAmount =
            required > 0 ? std::clamp(float(currentCount) / float(required), 0.f, 1.f) : 1.f;
    SetFinishState(currentCount >= required);
}

// The tick and the ad button exclude each other, so a finished card offers no further ad.
void Task::SetFinishState(bool finished) {
    Show(rewardTick, finished);
    if (qv::Image* backing = rewardBG.Get())
        backing->color = finished ? kFinishedColor : kOpenColor;
    Show(adBtn, !finished);
}

// The card may be destroyed while the ad is showing, hence the handle; in that case the callback
// does nothing and the task's progress stays as it was.
void Task::ClickAD() {
    qv::Handle<Task> self(this);
    task_screens::RequestReward(RewardType::Task_Progress, this, [self] {
        if (Task* card = self.Get()) card->OnAdWatched();
    });
}

// Judges by the saved count, because currentCount is only as fresh as the last Init. With a
// requirement of 5 and 2 saved, the first reward stores 5 and finishes the task; a second one
// finds 5 >= 5 and merely redraws.
void Task::OnAdWatched() {
    Profile* profile = task_screens::SaveRecord();
    TaskManager* tasks = task_screens::Tasks();
    if (!profile || !tasks) return;
    // A task finished meanwhile (by play, or a second ad) has been paid already.
    if (At(profile->GetTaskCount(), taskIdx) >= taskInfo.taskCount) {
        Init();
        return;
    }
    const int required = taskInfo.taskCount;
    // The full count is stored before the finish is reported, so a later reward for the same task
    // is stopped by the check above.
    profile->SetTaskCount(required, taskIdx);
    tasks->SetTaskFinish(taskType, taskInfo.rewardType, taskInfo.rewardCount);
    currentCount = required;
    task_screens::SetText(progressTxt, task_screens::ProgressText(required, required));
    if (qv::Image* bar = progressBar.Get()) bar->fillAmount = 1;
    SetFinishState(true);
    task_screens::PlaySound("levelup");
}

}  // namespace game
