#pragma once
// A text label laid out in its rectangle.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/font.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text_layout.h"

namespace qv {

class Text final : public Graphic {
    QV_COMPONENT(Text)
public:
    Text() { raycastTarget = false; }

    std::string text;
    /// DejaVu Sans Bold instead of the regular face (when no `font` is set).
    bool bold = false;
    /// Glyph height in canvas units.
    float fontSize = 40;
    TextAnchor alignment = TextAnchor::UpperLeft;
    /// Breaks lines between words to stay inside the rectangle's width.
    bool wrap = true;
    /// Shrinks the size (down to `minSize`, never above `fontSize`) until the text fits.
    bool bestFit = false;
    float minSize = 10;
    float lineSpacing = 1;
    /// A rim of `outlineWidth` canvas units around each glyph, for text over the 3D view.
    bool outline = false;
    Color outlineColor{0, 0, 0, 1};
    float outlineWidth = 2;
    /// A copy of the text drawn `shadowOffset` away, below it.
    bool shadow = false;
    Color shadowColor{0, 0, 0, 0.5f};
    Vec2 shadowOffset{2, -3};

    /// Another face for this label; not saved (data files pick `bold`).
    std::shared_ptr<Font> font;
    const Font* GetFont() const;

    /// The size drawn in a rectangle of `box` canvas units (fontSize unless best fit shrinks it).
    float FittedSize(Vec2 box) const;
    /// Lines and their widths at `size` inside a rectangle `box` wide.
    std::vector<std::string> Lines(float size, float boxWidth) const;
    /// Width of the widest line and height of all lines at fontSize, unwrapped.
    Vec2 PreferredSize() const;

    void Populate(const UiDrawContext& ctx) const override;

private:
    struct LayoutCache {
        std::string text;
        const Font* font = nullptr;
        float size = -1, width = -1;
        bool wrap = false;
        std::vector<std::string> lines;
        std::vector<float> widths;
    };
    struct FitCache {
        std::string text;
        const Font* font = nullptr;
        Vec2 box{-1, -1};
        float fontSize = -1, minSize = -1, lineSpacing = -1;
        bool wrap = false;
        float size = 0;
    };
    const LayoutCache& CachedLayout(float size, float boxWidth) const;
    float SearchFittedSize(Vec2 box) const;
    mutable LayoutCache cache_;
    mutable FitCache fit_;
    mutable std::vector<Quad2D> scratch_;
};

}  // namespace qv
