#pragma once
// A region of a texture drawn by images, with an optional nine-slice border.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/asset.h"
#include "engine/math/math.h"
#include "engine/render/texture.h"
#include "engine/ui/rect.h"

namespace qv {

struct Sprite : Asset {
    std::shared_ptr<Texture> texture;
    /// Region of the texture in pixels, measured from its top-left corner.
    Rect rect;
    /// Nine-slice insets in pixels: left, bottom, right, top.
    Vec4 border{0, 0, 0, 0};
    /// Texture pixels per canvas unit (borders of sliced images are divided by it).
    float pixelsPerUnit = 1;

    bool hasBorder() const { return border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0; }
    /// Texture coordinate of a normalised point of the sprite (0,0 = lower left).
    Vec2 UvAt(Vec2 normalized) const;

    /// The whole texture as a sprite.
    static std::shared_ptr<Sprite> FromTexture(std::shared_ptr<Texture> texture,
                                               Vec4 border = {0, 0, 0, 0});
    /// Loads "UI/panel" from assets/Resources/UI/panel.png; an optional UI/panel.sprite.json next
    /// to it gives {"border": [l, b, r, t], "pixelsPerUnit": n}. None when missing.
    static std::shared_ptr<Sprite> Load(std::string_view path);
    /// Makes Resources read sprites from .png files.
    static void RegisterLoader();
    /// Applies the text of a .sprite.json: `border` (four finite numbers from 0 up) and
    /// `pixelsPerUnit` (a finite number above 0); what is missing stays. False, with the
    /// problems in `error`, when any of it could not be taken.
    static bool ApplyMeta(std::string_view text, Sprite& sprite, std::string& error);

    // White shapes made at run time and cached; tint them with the image colour.
    /// A rounded rectangle for sliced images; corners of `radius` pixels.
    static std::shared_ptr<Sprite> RoundedRect(float radius);
    /// An antialiased disc.
    static std::shared_ptr<Sprite> Circle(int diameter = 128);
    /// A rounded rectangle whose edge fades out over `blur` pixels, to lay under panels as a
    /// drop shadow (sliced: the border covers corner and blur).
    static std::shared_ptr<Sprite> SoftShadow(float radius, float blur);
};

}  // namespace qv
