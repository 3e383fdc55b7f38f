/*
 * Keeps a camera's render texture the same size as the image that displays it. Awake makes a first
 * texture from the configured size, then LateUpdate compares the image's screen size with the
 * texture each frame and makes a new one when they differ. Camera, sprite and texture_ share the
 * same texture, so MakeTexture replaces all three together.
 */
#include "game/shop/screen/shop_preview_stage.h"

#include <algorithm>
#include <cmath>

#include "engine/core/reflection_json.h"
#include "engine/render/camera.h"
#include "engine/render/render_texture.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"

namespace game {

QV_REFLECT(ShopPreviewStage) {
    t.Field("previewCamera", &ShopPreviewStage::previewCamera)
        .Field("textureWidth", &ShopPreviewStage::textureWidth)
        .Field("textureHeight", &ShopPreviewStage::textureHeight)
        .Field("supersample", &ShopPreviewStage::supersample);
}

void ShopPreviewStage::TextureSizeFor(float shownWidth, float shownHeight, int supersample,
                                      int* width, int* height) {
    // The floor of 16 keeps a rect that has no size yet from asking for an empty texture.
    const int w = std::max(16, int(std::lround(shownWidth)));
    const int h = std::max(16, int(std::lround(shownHeight)));
    // As many drawn pixels per shown one as fit the size limit, never fewer than one.
    int k = std::max(1, supersample);
    // With supersample 2, 600 x 900 gives 1200 x 1800; 700 x 1100 would reach 2200, so it drops to
    // one to one.
    while (k > 1 && std::max(w, h) * k > kMaxTextureSide)
        --k;
    *width = w * k;
    *height = h * k;
}

void ShopPreviewStage::Awake() {
    MakeTexture(textureWidth, textureHeight);
}

void ShopPreviewStage::MakeTexture(int width, int height) {
    qv::Camera* camera = previewCamera.Get();
    auto* image = GetComponent<qv::Image>();
    // Leaves texture_ as it was; if none was ever made, LateUpdate does nothing.
    if (!camera || !image) return;
    texture_ = qv::RenderTexture::Make(width, height);
    camera->targetTexture = texture_;
    auto sprite = qv::Sprite::FromTexture(texture_);
    // A camera's texture keeps its rows bottom-up, the other way round from image files.
    sprite->rect = {0, float(height), float(width), -float(height)};
    image->sprite = sprite;
}

void ShopPreviewStage::LateUpdate() {
    auto* rect = GetComponent<qv::RectTransform>();
    if (!rect || !texture_) return;
    const qv::Rect pixels = rect->ScreenRect();
    int w = 0, h = 0;
    TextureSizeFor(pixels.width, pixels.height, supersample, &w, &h);
    if (w != texture_->width || h != texture_->height) MakeTexture(w, h);
}

void ShopPreviewStage::OnDestroy() {
    if (qv::Camera* camera = previewCamera.Get()) camera->targetTexture.reset();
}

}  // namespace game
