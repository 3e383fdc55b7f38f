#pragma once
// The full-screen loading cover: a canvas group that fades it, a loading animation, an invisible
// input shield and a strip over the banner-ad area. Created by SceneMaster from "LoadingPanel".
#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace qv {
class CanvasGroup;
class RectTransform;
}  // namespace qv

namespace game {

class LoadingPanel : public qv::Component {
    QV_COMPONENT(LoadingPanel)
public:
    /// The resource path of the cover's prefab.
    static constexpr const char* kResourcePath = "LoadingPanel";

    /// Fades the whole cover.
    qv::Handle<qv::CanvasGroup> CanvasGroup;
    /// The child showing the loading animation.
    qv::Handle<qv::GameObject> loadingObject;
    /// The child that only blocks input.
    qv::Handle<qv::GameObject> shieldObject;
    /// The strip at the bottom that covers the banner ad.
    qv::Handle<qv::RectTransform> bannerShield;

    /// The live cover, or none.
    static LoadingPanel* Instance() { return instance_.Get(); }

    /// Sizes the banner strip to the banner's height (90 dp on screens wider than 720 dp, else
    /// 50 dp, in pixels) and shows it. Its width stays as authored.
    void ShowBannerShield();
    /// The strip's height in pixels for a screen `widthPixels` wide at `dpi`.
    static float BannerHeightPixels(int widthPixels, float dpi);

    void Awake() override;
    void OnDestroy() override;

private:
    static inline qv::Handle<LoadingPanel> instance_;
};

}  // namespace game
