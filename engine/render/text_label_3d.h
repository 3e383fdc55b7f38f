#pragma once
// Big bold text standing in the world ("+10", "x2" over gates).
#include <array>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace qv {

class Camera;
class Font;

class TextLabel3D : public Component {
    QV_COMPONENT(TextLabel3D)
public:
    TextLabel3D() = default;
    TextLabel3D(const TextLabel3D& other);
    ~TextLabel3D() override;
    bool IsBehaviour() const override { return false; }

    std::string text;
    Color color = Colors::White;
    /// Height of a line in metres.
    float size = 1;
    bool bold = true;
    /// A dark rim around the glyphs so the text reads over any background.
    bool outline = true;
    Color outlineColor = Color(0.1f, 0.1f, 0.15f, 0.85f);
    /// Turn to face the camera; otherwise the text faces along the object's -z (readable from a
    /// camera looking along +z).
    bool faceCamera = false;
    /// 0 left, 0.5 centre, 1 right.
    float alignment = 0.5f;

    /// Glyphs are laid out at this many pixels a line, then scaled to `size` metres.
    static constexpr float kLayoutPixels = 96;
    /// Thickness of the rim, in layout pixels.
    static constexpr float kOutlinePixels = kLayoutPixels * 0.05f;

    /// Where the glyphs go: layout pixel (x, y) lands at origin + (right x + up y) scale.
    struct Placement {
        Vec3 origin{0, 0, 0}, right{1, 0, 0}, up{0, 1, 0};
        float scale = 0;
        /// Top left of the first glyph, layout pixels.
        Vec2 topLeft{0, 0};
        /// Width and height of the glyphs, layout pixels.
        Vec2 extent{0, 0};
    };
    /// The label laid out with `font` as seen by a camera whose right and up are given.
    Placement Place(const Font& font, Vec3 camRight, Vec3 camUp) const;
    /// World corners of the box the glyphs and their rim take, as `camera` sees the label
    /// (bottom left, bottom right, top right, top left). All four at the origin when there is
    /// nothing to draw.
    std::array<Vec3, 4> BoxCorners(const Camera& camera) const;
    /// The box in the camera's pixels (origin bottom left).
    struct ScreenBox {
        Vec2 min{0, 0}, max{0, 0};
        /// False when a corner is behind the camera (the box is then meaningless) or there is
        /// nothing to draw.
        bool inFront = false;
    };
    ScreenBox BoxOnScreen(const Camera& camera) const;
    /// How much of its colour the label keeps near the edge of the view: 1 well inside, falling
    /// to 0 as its box reaches the edge, so no label is ever drawn cut (a "+" cut in half reads
    /// as a "-"). 0 when any of it lies outside or behind the camera. A camera drawing to the
    /// window sees it between the reserved strips (Screen::reservedBottom, reservedTop): the
    /// bars drawn there would cut it as the edge does.
    float EdgeFade(const Camera& camera) const;

    static const std::vector<TextLabel3D*>& all();
    void OnEnable() override;
    void OnDisable() override;

private:
    int registryIndex_ = -1;
};

}  // namespace qv
