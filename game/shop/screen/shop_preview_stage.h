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
    /// texture has the image's own size in window pixels times `supersample`, so it is never
    /// stretched (a blocky head) and each window pixel averages supersample x supersample
    /// drawn ones (smooth edges on the low-poly character).
    int textureWidth = 512;
    int textureHeight = 640;
    int supersample = 2;
    /// No side of the texture grows past this; it stays at least one to one.
    static constexpr int kMaxTextureSide = 2048;

    /// The texture size for an image shown `shownWidth` x `shownHeight` window pixels.
    static void TextureSizeFor(float shownWidth, float shownHeight, int supersample, int* width,
                               int* height);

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
