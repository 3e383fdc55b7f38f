/*
 * Keeps one HUD icon in step with one slot of the saved task set. Init reads the slot's type,
 * choice and count from the save record and the requirement from the task manager, and SetState
 * then picks between count text and tick. Progress between refreshes arrives through SetCount,
 * which relies on the requirement Init loaded.
 */
#include "game/tasks/screens/task_show.h"

#include "engine/core/game_object.h"
#include "engine/core/reflection_json.h"
#include "engine/core/transform.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/profile.h"
#include "game/tasks/screens/task_screen_tools.h"
#include "game/tasks/task_manager.h"

namespace game {

QV_REFLECT(TaskShow) {
    t.Field("showIcon", &TaskShow::showIcon)
        .Field("showTick", &TaskShow::showTick)
        .Field("progressTxt", &TaskShow::progressTxt)
        .Field("taskIdx", &TaskShow::taskIdx)
        .Field("taskType", &TaskShow::taskType)
        .Field("taskCountIdx", &TaskShow::taskCountIdx)
        .Field("currentCount", &TaskShow::currentCount)
        .Field("taskCount", &TaskShow::taskCount)
        .Method("Init", &TaskShow::Init)
        .Method("SetState", &TaskShow::SetState);
}

namespace {

int At(const std::vector<int>& list, int i) {
    // A slot missing from a saved list reads as 0. Type 0 has no row in the task table, so its
    // requirement comes back as kUnreachable.
    return i >= 0 && size_t(i) < list.size() ? list[size_t(i)] : 0;
}

}  // namespace

void TaskShow::Awake() {
    // Run directly as well, because a refresh posted before this object woke was not heard.
    Init();
    task_screens::Listen(GameEvent::OnTaskRefresh, OnEvent(this, &TaskShow::OnTaskRefresh));
}

void TaskShow::OnDestroy() {
    task_screens::StopListening(GameEvent::OnTaskRefresh, OnEvent(this, &TaskShow::OnTaskRefresh));
}

void TaskShow::OnTaskRefresh(GameEvent, qv::Component*, const EventParam&) {
    Init();
}

void TaskShow::Init() {
    Profile* profile = task_screens::SaveRecord();
    TaskManager* tasks = task_screens::Tasks();
    if (!profile || !tasks) return;
    taskType = At(profile->CurrentTask(), taskIdx);
    taskCountIdx = At(profile->CurrentTaskIdx(), taskIdx);
    task_screens::SetSprite(showIcon, task_screens::TaskIcon(taskType));
    currentCount = At(profile->GetTaskCount(), taskIdx);
    taskCount = tasks->GetTaskRequireCount(taskType, taskCountIdx);
    SetState();
}

void TaskShow::SetState() {
    task_screens::SetText(progressTxt, task_screens::ProgressText(currentCount, taskCount));
    // The saved count may pass the requirement, so 12 of 10 has to count as done too.
    const bool done = currentCount >= taskCount;
    Show(showTick, done);
    if (qv::Text* text = progressTxt.Get()) text->gameObject()->SetActive(!done);
}

void TaskShow::SetCount(int count) {
    // Updated before the icon check, so the count or tick stays right even without an icon to
    // pulse.
    currentCount = count;
    SetState();
    qv::Image* icon = showIcon.Get();
    if (!icon) return;
    // Quick reports (a row of gems) restart the pulse from rest; a pulse started mid-pulse
    // would yoyo back to the grown size and leave the icon bigger each time.
    qv::Transform* t = icon->transform();
    qv::Tweens::Kill(t);
    t->SetLocalScale(qv::Vec3(1));
    // Two yoyo loops make one pulse: from 1 to 1.1 in 0.15 s, then back to 1 in another 0.15 s.
    qv::Tweens::Scale(t, kPulseScale, kPulseSeconds).SetLoops(2, qv::LoopType::Yoyo);
}

}  // namespace game
