/*
 * Switches the task icons on at level start and in the city, switches them off at level end, and
 * passes progress on to them. Awake subscribes to the events and then hides the object, so the HUD
 * stays out of sight until a show event finds the task manager ready. A DoTask event carries a
 * slot index, which picks both the icon and the saved count.
 */
#include "game/tasks/screens/task_hud.h"

#include "engine/core/game_object.h"
#include "engine/core/reflection_json.h"
#include "game/core/profile.h"
#include "game/core/scene_id.h"
#include "game/tasks/screens/task_screen_tools.h"
#include "game/tasks/screens/task_show.h"
#include "game/tasks/task_manager.h"

namespace game {

QV_REFLECT(TaskHUD) {
    t.Field("taskShowList", &TaskHUD::taskShowList).Method("ClickHUD", &TaskHUD::ClickHUD);
}

void TaskHUD::Awake() {
    task_screens::Listen(GameEvent::OnSetInCity, OnEvent(this, &TaskHUD::OnShowEvent));
    task_screens::Listen(GameEvent::OnLevelStart, OnEvent(this, &TaskHUD::OnShowEvent));
    task_screens::Listen(GameEvent::OnLevelEnd, OnEvent(this, &TaskHUD::OnLevelEnd));
    task_screens::Listen(GameEvent::DoTask, OnEvent(this, &TaskHUD::OnDoTask));
    gameObject()->SetActive(false);
}

void TaskHUD::OnDestroy() {
    // Removal has to name the same event and method pairs as Awake, so a listener added there
    // needs its line here too.
    task_screens::StopListening(GameEvent::OnSetInCity, OnEvent(this, &TaskHUD::OnShowEvent));
    task_screens::StopListening(GameEvent::OnLevelStart, OnEvent(this, &TaskHUD::OnShowEvent));
    task_screens::StopListening(GameEvent::OnLevelEnd, OnEvent(this, &TaskHUD::OnLevelEnd));
    task_screens::StopListening(GameEvent::DoTask, OnEvent(this, &TaskHUD::OnDoTask));
}

void TaskHUD::OnShowEvent(GameEvent, qv::Component*, const EventParam&) {
    TaskManager* tasks = task_screens::Tasks();
    // isInit stays false below the level at which tasks start, so a player who has none yet sees
    // no HUD.
    if (tasks && tasks->isInit) gameObject()->SetActive(true);
}

void TaskHUD::OnLevelEnd(GameEvent, qv::Component*, const EventParam&) {
    gameObject()->SetActive(false);
}

void TaskHUD::OnDoTask(GameEvent, qv::Component*, const EventParam& param) {
    const int* slot = std::get_if<int>(&param);
    Profile* profile = task_screens::SaveRecord();
    if (!slot || !profile || *slot < 0 || size_t(*slot) >= taskShowList.size()) return;
    // TaskManager::RunTask saves the count before it posts DoTask, so the value read here already
    // includes the new progress.
    const std::vector<int>& counts = profile->GetTaskCount();
    if (size_t(*slot) >= counts.size()) return;
    if (TaskShow* show = taskShowList[size_t(*slot)].Get()) show->SetCount(counts[size_t(*slot)]);
}

void TaskHUD::ClickHUD() {
    if (task_screens::ShopGuideRunning() || task_screens::RunIsOver()) return;
    task_screens::PlaySound("hit-06");
    task_screens::OpenScreen(SceneID::Daily);
}

}  // namespace game
