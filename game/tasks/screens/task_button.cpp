/*
 * Drives the badge and the fade of the button that opens the Daily scene. The badge starts from
 * the saved NewTask state, comes on with a refresh event heard outside that scene, and goes off
 * when the button opens it. LateUpdate polls whether the run is over, switching taps at once and
 * moving the alpha gradually.
 */
#include "game/tasks/screens/task_button.h"

#include <algorithm>

#include "engine/core/reflection_json.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/ui/canvas_group.h"
#include "game/core/profile.h"
#include "game/core/scene_id.h"
#include "game/tasks/screens/task_screen_tools.h"

namespace game {

QV_REFLECT(TaskButton) {
    t.Field("newTip", &TaskButton::newTip)
        .Field("group", &TaskButton::group)
        .Method("OpenTask", &TaskButton::OpenTask);
}

void TaskButton::Awake() {
    if (!group) group = GetComponent<qv::CanvasGroup>();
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
    // In the Daily scene the list is already in view, so no badge is raised; with no active scene
    // at all it is.
    if (!active || active->name() != SceneName(SceneID::Daily)) Show(newTip, true);
}

void TaskButton::LateUpdate() {
    qv::CanvasGroup* g = group.Get();
    if (!g) return;
    const bool over = task_screens::RunIsOver();
    g->interactable = !over;
    g->blocksRaycasts = !over;
    const float target = over ? 0.f : 1.f;
    // A full fade lasts kFadeTime whatever the frame rate: a 0.05 s frame moves alpha by 0.05 /
    // 0.25 = 0.2, so five such frames complete it. The min and max below stop it from
    // overshooting.
    const float step = qv::Time::deltaTime() / kFadeTime;
    g->alpha =
        g->alpha < target ? std::min(target, g->alpha + step) : std::max(target, g->alpha - step);
}

void TaskButton::OpenTask() {
    // The result screen is on its way (or up): the list would open over it.
    if (task_screens::ShopGuideRunning() || task_screens::RunIsOver()) return;
    task_screens::PlaySound("collect-02");
    task_screens::OpenScreen(SceneID::Daily);
    Show(newTip, false);
}

}  // namespace game
