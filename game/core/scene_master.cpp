/*
 * Opens, closes and reloads scenes through the engine's scene manager and runs the loading cover.
 * Awake makes the cover, and the cover methods do nothing when there is none. ShowLoading starts a
 * countdown that FixedUpdate runs down; its end hides only the animation and the shield, while
 * HideLoading fades and deactivates the cover itself. OpenScene keeps a weak reference to each
 * load so that IsOpen can recognise a scene still on its way.
 */
#include "game/core/scene_master.h"

#include <string>

#include "engine/assets/prefab.h"
#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "engine/core/reflection_json.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas_group.h"

namespace game {

QV_REFLECT(SceneMaster) {
    t.Field("loadingPanel", &SceneMaster::loadingPanel)
        .Field("showLoadingTime", &SceneMaster::showLoadingTime)
        .Method("HideLoading", &SceneMaster::HideLoading)
        .Method("ShowBannerShield", &SceneMaster::ShowBannerShield);
}

void SceneMaster::Awake() {
    auto prefab = qv::Resources::Load<qv::Prefab>(LoadingPanel::kResourcePath);
    if (!prefab || !prefab->root) {
        qv::Log::Warning("missing prefab \"", LoadingPanel::kResourcePath, "\"; no loading cover");
        return;
    }
    qv::GameObject* cover = qv::Instantiate(prefab->root.get());
    if (!cover) return;
    // The cover marks itself persistent when it wakes; do it here too for a cover whose
    // panel starts inactive.
    qv::DontDestroyOnLoad(cover);
    loadingPanel = cover->GetComponentInChildren<LoadingPanel>(true);
    if (!loadingPanel) qv::Log::Warning("the loading cover has no LoadingPanel");
}

// Both checks are needed: a load still running may not be among the loaded scenes yet, and a scene
// loaded by other means, such as ReloadScene, has no entry in opening_.
bool SceneMaster::IsOpen(SceneID scene) const {
    const std::string name = SceneName(scene);
    if (const auto it = opening_.find(int(scene)); it != opening_.end())
        if (auto op = it->second.lock(); op && !op->isDone()) return true;
    for (qv::Scene* s : qv::SceneManager::loadedScenes())
        if (s->name() == name && !s->isUnloading()) return true;
    return false;
}

void SceneMaster::OpenScene(SceneID scene) {
    // A second copy of a screen (a double tap, two buttons in one frame) would stay up for good
    // once the first is closed: a screen that is open or on its way is opened once only.
    if (IsOpen(scene)) {
        qv::Log::Info("scene ", SceneName(scene), " is already open");
        return;
    }
    opening_[int(scene)] =
        qv::SceneManager::LoadSceneAsync(SceneName(scene), qv::LoadSceneMode::Additive);
}

void SceneMaster::CloseScene(SceneID scene) {
    const std::string name = SceneName(scene);
    // Scenes already unloading are skipped, so closing twice does not start a second unload.
    for (qv::Scene* s : qv::SceneManager::loadedScenes())
        if (s->name() == name && !s->isUnloading()) qv::SceneManager::UnloadSceneAsync(name);
}

void SceneMaster::ReloadScene(SceneID scene) {
    qv::SceneManager::LoadSceneAsync(SceneName(scene), qv::LoadSceneMode::Single);
}

void SceneMaster::StopFade() {
    fade_.Kill();
    fade_ = {};
}

void SceneMaster::ShowLoading(float time, bool useShield) {
    LoadingPanel* panel = loadingPanel.Get();
    if (!panel) return;
    panel->gameObject()->SetActive(true);
    if (panel->loadingObject) panel->loadingObject->SetActive(!useShield);
    if (panel->shieldObject) panel->shieldObject->SetActive(useShield);
    // A fade left running would keep pulling alpha towards 0 and then deactivate the cover just
    // shown, so it is stopped before alpha is reset.
    StopFade();
    if (panel->CanvasGroup) panel->CanvasGroup->alpha = 1;
    showLoadingTime = time;
}

void SceneMaster::FixedUpdate() {
    LoadingPanel* panel = loadingPanel.Get();
    if (!panel || !panel->gameObject()->activeInHierarchy()) return;
    showLoadingTime -= qv::Time::fixedDeltaTime();
    // The test is strictly below zero: with a time of 0.5 and a step of 0.25 the value goes 0.25,
    // 0, -0.25, and the third step hides both objects.
    if (showLoadingTime < 0) {
        if (panel->loadingObject) panel->loadingObject->SetActive(false);
        if (panel->shieldObject) panel->shieldObject->SetActive(false);
    }
}

void SceneMaster::HideLoading() {
    LoadingPanel* panel = loadingPanel.Get();
    if (!panel) return;
    StopFade();
    // The fade callbacks capture handles and test them, because the group or the cover may be
    // destroyed before the fade ends.
    qv::Handle<qv::CanvasGroup> group = panel->CanvasGroup;
    qv::Handle<qv::GameObject> cover(panel->gameObject());
    if (!group) {
        cover->SetActive(false);
        return;
    }
    fade_ = qv::Tweens::To([group] { return group ? group->alpha : 0.f; },
                           [group](float a) {
                               if (group) group->alpha = a;
                           },
                           0.f, kFadeSeconds)
                .SetEase(qv::Ease::Linear)
                .SetTarget(group.Get())
                .OnComplete([cover] {
                    if (cover) cover->SetActive(false);
                });
}

void SceneMaster::ShowBannerShield() {
    if (LoadingPanel* panel = loadingPanel.Get()) panel->ShowBannerShield();
}

}  // namespace game
