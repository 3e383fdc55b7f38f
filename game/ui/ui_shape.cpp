/*
 * Picks a generated sprite by the shape's name in Awake, so fields changed later are not picked up
 * here.
 */
#include "game/ui/ui_shape.h"

#include "engine/core/reflection_json.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"

namespace game {

QV_REFLECT(UiShape) {
    t.Field("shape", &UiShape::shape)
        .Field("radius", &UiShape::radius)
        .Field("blur", &UiShape::blur);
}

void UiShape::Awake() {
    qv::Image* image = GetComponent<qv::Image>();
    if (!image) return;
    if (shape == "circle") {
        image->sprite = qv::Sprite::Circle(128);
        image->type = qv::Image::ImageType::Simple;
    } else if (shape == "shadow") {
        image->sprite = qv::Sprite::SoftShadow(radius, blur);
        image->type = qv::Image::ImageType::Sliced;
    } else {
        // Any other name, a misspelt one included, ends up here as a rounded rectangle.
        image->sprite = qv::Sprite::RoundedRect(radius);
        image->type = qv::Image::ImageType::Sliced;
    }
}

}  // namespace game
