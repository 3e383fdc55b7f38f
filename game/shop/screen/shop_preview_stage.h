#pragma once
// Shows the shop's preview character inside the screen: a camera of the shop scene draws the
// character, standing out of sight of the game's camera, into a texture that this object's
// image shows.
#include <memory>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace qv {
class Camera;
struct RenderTexture;
}  // namespace qv

namespace game {

class ShopPreviewStage : public qv::Component {
    QV_COMPONENT(ShopPreviewStage)
public:
    /// The camera looking at the preview character.
    qv::Handle<qv::Camera> previewCamera;
    /// Pixels of the texture it draws into until the screen is laid out; from then on the
    /// texture has the image's own size in window pixels, so it shows one to one, never
    /// stretched or squeezed (a blocky head or a shimmering outline).
    int textureWidth = 512;
    int textureHeight = 640;

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;
    /// The texture drawn into now, or none.
    const qv::RenderTexture* texture() const { return texture_.get(); }

private:
    void MakeTexture(int width, int height);
    std::shared_ptr<qv::RenderTexture> texture_;
};

}  // namespace game
