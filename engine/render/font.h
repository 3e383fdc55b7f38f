#pragma once
// TrueType text rasterised into a glyph atlas; text is laid out into screen quads.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/asset.h"
#include "engine/render/canvas2d.h"

namespace qv {

class Font : public Asset {
public:
    ~Font() override;
    /// The game's fonts (DejaVu Sans, regular or bold), loaded once.
    static std::shared_ptr<Font> Default(bool bold = false);
    /// A font from a .ttf file of the assets ("Fonts/DejaVuSans.ttf", read through AssetFiles);
    /// none when the file cannot be read.
    static std::shared_ptr<Font> FromFile(const std::string& path);

    /// Width and height in pixels of one line of UTF-8 `text` at `pixelSize`.
    Vec2 Measure(std::string_view text, float pixelSize) const;
    /// Line height in pixels at `pixelSize`.
    float LineHeight(float pixelSize) const;
    /// Appends quads for one line of `text` whose top-left corner is at `topLeft` (window pixels,
    /// origin bottom left, so the text extends downward from `topLeft.y`).
    void Append(std::vector<Quad2D>& out, std::string_view text, float pixelSize, Vec2 topLeft,
                Color color) const;
    /// The atlas the quads refer to.
    std::shared_ptr<Texture> atlas() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace qv
