#include "game/tasks/screens/task_button.h"

#include "engine/core/reflection_json.h"
#include "engine/core/scene.h"
#include "game/core/profile.h"
#include "game/core/scene_id.h"
#include "game/tasks/screens/task_screen_tools.h"

namespace game {

QV_REFLECT(TaskButton) {
    t.Field("newTip", &TaskButton::newTip).Method("OpenTask", &TaskButton::OpenTask);
}

void TaskButton::Awake() {
    Profile* profile = task_screens::SaveRecord();
    Show(newTip, profile && profile->NewTask());
    task_screens::Listen(GameEvent::OnTaskRefresh, OnEvent(this, &TaskButton::OnTaskRefresh));
}

void TaskButton::OnDestroy() {
    task_screens::StopListening(GameEvent::OnTaskRefresh,
                                OnEvent(this, &TaskButton::OnTaskRefresh));
}

void TaskButton::OnTaskRefresh(GameEvent, qv::Component*, const EventParam&) {
    qv::Scene* active = qv::SceneManager::GetActiveScene();
    if (!active || active->name() != SceneName(SceneID::Daily)) Show(newTip, true);
}

void TaskButton::OpenTask() {
    if (task_screens::ShopGuideRunning()) return;
    task_screens::PlaySound("collect-02");
    task_screens::OpenScreen(SceneID::Daily);
    Show(newTip, false);
}

}  // namespace game
