#include "game/shop/screen/shop_preview_stage.h"

#include "engine/core/reflection_json.h"
#include "engine/render/camera.h"
#include "engine/render/render_texture.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"

namespace game {

QV_REFLECT(ShopPreviewStage) {
    t.Field("previewCamera", &ShopPreviewStage::previewCamera)
        .Field("textureWidth", &ShopPreviewStage::textureWidth)
        .Field("textureHeight", &ShopPreviewStage::textureHeight);
}

void ShopPreviewStage::Awake() {
    qv::Camera* camera = previewCamera.Get();
    auto* image = GetComponent<qv::Image>();
    if (!camera || !image) return;
    texture_ = qv::RenderTexture::Make(textureWidth, textureHeight);
    camera->targetTexture = texture_;
    auto sprite = qv::Sprite::FromTexture(texture_);
    // A camera's texture keeps its rows bottom-up, the other way round from image files.
    sprite->rect = {0, float(textureHeight), float(textureWidth), -float(textureHeight)};
    image->sprite = sprite;
}

void ShopPreviewStage::OnDestroy() {
    if (qv::Camera* camera = previewCamera.Get()) camera->targetTexture.reset();
}

}  // namespace game
