/*
 * Shows the set number and set bonus on the task list and closes the screen. Awake subscribes to
 * the refresh event and fills the labels once; a later refresh runs the same Init, so a set dealt
 * while the list is open replaces the old text.
 */
#include "game/tasks/screens/task_scene.h"

#include "engine/core/reflection_json.h"
#include "engine/ui/text.h"
#include "game/core/profile.h"
#include "game/core/scene_master.h"
#include "game/tasks/screens/task_screen_tools.h"

namespace game {

QV_REFLECT(TaskScene) {
    t.Field("setTxt", &TaskScene::setTxt)
        .Field("bonusCount", &TaskScene::bonusCount)
        .Field("taskSet", &TaskScene::taskSet)
        .Method("Init", &TaskScene::Init)
        .Method("ClickClose", &TaskScene::ClickClose);
}

void TaskScene::Awake() {
    task_screens::Listen(GameEvent::OnTaskRefresh, OnEvent(this, &TaskScene::OnTaskRefresh));
    Init();
}

void TaskScene::OnDestroy() {
    task_screens::StopListening(GameEvent::OnTaskRefresh, OnEvent(this, &TaskScene::OnTaskRefresh));
}

void TaskScene::OnTaskRefresh(GameEvent, qv::Component*, const EventParam&) {
    Init();
}

void TaskScene::Init() {
    Profile* profile = task_screens::SaveRecord();
    if (!profile) return;
    // The bonus label is worked out from this number and must agree with TaskManager::SetBonus:
    // set 3 shows "x7".
    taskSet = profile->TaskSet();
    task_screens::SetText(setTxt, "MISSION SET " + std::to_string(taskSet));
    // The bonus the task manager pays for the whole set.
    task_screens::SetText(bonusCount, "x" + std::to_string(taskSet + 4));
    // A refresh clears the flag as well, which is why TaskManager::PushNewTask sets it again after
    // its post.
    profile->SetNewTask(false);
}

void TaskScene::ClickClose() {
    task_screens::PlaySound("collect-02");
    if (SceneMaster::ShuttingDown()) return;
    if (SceneMaster* master = SceneMaster::Instance()) master->CloseScene(SceneID::Daily);
}

}  // namespace game
