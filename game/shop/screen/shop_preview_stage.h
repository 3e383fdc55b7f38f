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
    /// Pixels of the texture it draws into.
    int textureWidth = 512;
    int textureHeight = 640;

    void Awake() override;
    void OnDestroy() override;

private:
    std::shared_ptr<qv::RenderTexture> texture_;
};

}  // namespace game
