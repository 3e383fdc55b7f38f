#pragma once
// Scene navigation: opens the screen scenes on top of the game scene, closes them, reloads the
// game scene, and shows the loading cover.
#include <map>
#include <memory>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/tween/tween.h"
#include "game/core/loading_panel.h"
#include "game/core/scene_id.h"
#include "game/core/singleton.h"

namespace game {

class SceneMaster : public Singleton<SceneMaster> {
    QV_COMPONENT(SceneMaster)
public:
    /// The loading cover, made from the resource "LoadingPanel" when the navigator is created.
    qv::Handle<LoadingPanel> loadingPanel;
    /// Seconds left before the cover's loading animation and shield are hidden.
    float showLoadingTime = 0;

    /// Starts loading `scene` on top of the loaded ones; not awaited. Ignored while that scene
    /// is open or still loading.
    void OpenScene(SceneID scene);
    /// `scene` is loaded (and not on its way out) or its load has been started.
    bool IsOpen(SceneID scene) const;
    /// Starts unloading every loaded scene named after `scene`; nothing when none is loaded.
    void CloseScene(SceneID scene);
    /// Loads `scene` alone: every other scene goes, persistent objects stay.
    void ReloadScene(SceneID scene);
    /// Shows the cover for `time` seconds: with `useShield` only the input shield, otherwise only
    /// the loading animation. The cover itself stays up until HideLoading.
    void ShowLoading(float time, bool useShield);
    /// Fades the cover out over 0.2 s, then deactivates it.
    void HideLoading();
    /// Shows the cover's banner strip, when there is a cover.
    void ShowBannerShield();

    void Awake() override;
    void FixedUpdate() override;

    /// Seconds the cover takes to fade out.
    static constexpr float kFadeSeconds = 0.2f;

private:
    void StopFade();
    qv::Tween fade_;
    // The loads started by OpenScene, by scene.
    std::map<int, std::weak_ptr<qv::AsyncOperation>> opening_;
};

}  // namespace game
