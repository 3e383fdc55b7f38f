/*
 * Turns a label into textured glyph quads in screen space. Populate asks FittedSize for the size,
 * CachedLayout for the lines and PlaceLines for their corners, then builds the glyphs once and
 * emits shifted copies for shadow, outline and face. The layout and the fitted size are cached
 * against the inputs they depend on, so an unchanged label is not measured again. The caches and
 * the glyph buffer are mutable and written by const methods, so calls on one label must not
 * overlap across threads.
 */
#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/reflection_json.h"

namespace qv {

QV_REFLECT(Text) {
    t.Inherit<Graphic>()
        .Field("text", &Text::text)
        .Field("bold", &Text::bold)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment)
        .Field("wrap", &Text::wrap)
        .Field("bestFit", &Text::bestFit)
        .Field("minSize", &Text::minSize)
        .Field("lineSpacing", &Text::lineSpacing)
        .Field("outline", &Text::outline)
        .Field("outlineColor", &Text::outlineColor)
        .Field("outlineWidth", &Text::outlineWidth)
        .Field("shadow", &Text::shadow)
        .Field("shadowColor", &Text::shadowColor)
        .Field("shadowOffset", &Text::shadowOffset);
}

const Font* Text::GetFont() const {
    return font ? font.get() : Font::Default(bold).get();
}

// The result refers to the single cache entry, so a later call with other inputs overwrites it.
// Line spacing is not part of the key because it affects only the placement of lines.
const Text::LayoutCache& Text::CachedLayout(float size, float boxWidth) const {
    const Font* f = GetFont();
    LayoutCache& c = cache_;
    // Without wrapping the box width has no influence on the lines, so a change of width alone
    // keeps the entry.
    if (c.font == f && c.size == size && c.wrap == wrap && c.text == text &&
        (!wrap || c.width == boxWidth))
        return c;
    c.text = text;
    c.font = f;
    c.size = size;
    c.width = boxWidth;
    c.wrap = wrap;
    c.lines.clear();
    c.widths.clear();
    if (!f) return c;
    auto measure = [f](std::string_view s, float px) { return f->Measure(s, px).x; };
    c.lines = WrapLines(text, size, boxWidth, wrap, measure);
    // Widths run parallel to lines, index by index; Populate relies on that when it pairs the
    // placed corners with the lines.
    for (auto& l : c.lines)
        c.widths.push_back(measure(l, size));
    return c;
}

std::vector<std::string> Text::Lines(float size, float boxWidth) const {
    return CachedLayout(size, boxWidth).lines;
}

float Text::FittedSize(Vec2 box) const {
    const Font* f = GetFont();
    if (!bestFit || !f || text.empty()) return fontSize;
    // The search measures the text many times; labels rarely change between frames.
    FitCache& c = fit_;
    // The key must cover each input SearchFittedSize reads; a new one left out here would return
    // stale sizes.
    if (c.font != f || c.box != box || c.fontSize != fontSize || c.minSize != minSize ||
        c.lineSpacing != lineSpacing || c.wrap != wrap || c.text != text) {
        // The values follow the declaration order of FitCache's fields.
        c = {text, f, box, fontSize, minSize, lineSpacing, wrap, SearchFittedSize(box)};
    }
    return c.size;
}

float Text::SearchFittedSize(Vec2 box) const {
    const Font* f = GetFont();
    auto fits = [&](float size) {
        auto measure = [f](std::string_view s, float px) { return f->Measure(s, px).x; };
        auto lines = WrapLines(text, size, box.x, wrap, measure);
        // The 0.01 slack keeps a tiny rounding error from rejecting a size that fits.
        if (float(lines.size()) * f->LineHeight(size) * lineSpacing > box.y + 0.01f) return false;
        // Needed even with wrapping, since a single word wider than the box keeps its own line.
        for (auto& l : lines)
            if (measure(l, size) > box.x + 0.01f) return false;
        return true;
    };
    // The largest whole size that fits; fitting shrinks monotonically with size.
    int lo = int(std::ceil(minSize)), hi = int(std::floor(fontSize));
    // No whole size lies in the range, as with minSize 10.2 and fontSize 10.8.
    if (hi < lo) return minSize;
    if (fits(float(hi))) return float(hi);
    int best = lo;
    // Binary search. From 10 to 40 with 23 the largest that fits, it tries 25, 17, 21, 23 and 24
    // and keeps 23. If nothing fits, best stays at the rounded-up minimum.
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        if (fits(float(mid))) {
            best = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return float(best);
}

Vec2 Text::PreferredSize() const {
    const Font* f = GetFont();
    if (!f) return {0, 0};
    // A null measure is fine here because unwrapped text is only split at newlines. Empty text
    // still counts as one line in the height.
    auto lines = WrapLines(text, fontSize, 0, false, nullptr);
    float w = 0;
    for (auto& l : lines)
        w = std::max(w, f->Measure(l, fontSize).x);
    return {w, float(lines.size()) * f->LineHeight(fontSize) * lineSpacing};
}

void Text::Populate(const UiDrawContext& ctx) const {
    const Font* f = GetFont();
    Color main = FinalColor(color, ctx.groupAlpha);
    // An invisible face also drops the shadow and the outline.
    if (!f || text.empty() || main.a <= 0 || fontSize <= 0) return;
    const Rect& r = ctx.layout.rect;
    const Mat3& m = ctx.layout.toScreen;
    // Canvas units to pixels along the element's x axis; glyphs rasterise at the pixel size.
    float s = std::sqrt(m[0][0] * m[0][0] + m[0][1] * m[0][1]);
    if (s <= 0) return;
    float size = FittedSize(r.size());
    const LayoutCache& layout = CachedLayout(size, r.width);
    auto tops = PlaceLines(layout.widths, f->LineHeight(size) * lineSpacing, r.size(), alignment);

    // Unrotated text snaps its pen to whole pixels so glyphs stay sharp.
    bool axisAligned = std::abs(m[0][1]) < 1e-6f && std::abs(m[1][0]) < 1e-6f;
    Vec2 origin = Apply(m, r.min());
    Vec2 snap = axisAligned ? origin - glm::round(origin) : Vec2(0);
    // Takes glyph pixels back to canvas units and through the element's transform. If the origin
    // lands at x = 100.3, snap is 0.3 and a pen at 12 ends on 112 exactly.
    auto toScreen = [&](Vec2 q) { return Apply(m, r.min() + (q - snap) / s); };

    // Glyphs are laid out once; shadow and outline are offset copies of them.
    std::vector<Quad2D>& glyphs = scratch_;
    glyphs.clear();
    for (size_t i = 0; i < layout.lines.size(); ++i) {
        Vec2 topLeft = tops[i] * s;
        if (axisAligned) topLeft = glm::round(topLeft);
        f->Append(glyphs, layout.lines[i], size * s, topLeft, main);
    }
    auto layer = [&](Vec2 offsetPx, Color c) {
        if (c.a <= 0) return;
        for (const auto& g : glyphs) {
            Quad2D& q = ctx.out->emplace_back(g);
            for (auto& corner : q.corners)
                corner = toScreen(corner + offsetPx);
            // Replaces the colour given to Append, so one set of glyphs serves each layer.
            q.color = c;
        }
    };
    // Back to front: shadow, then outline, then the face on top.
    if (shadow) layer(shadowOffset * s, FinalColor(shadowColor, ctx.groupAlpha));
    if (outline && outlineWidth > 0) {
        Color oc = FinalColor(outlineColor, ctx.groupAlpha);
        float w = outlineWidth * s;
        // The diagonals are scaled to unit length so the rim is equally wide in each direction. An
        // outlineWidth of 2 at scale 1.5 moves each copy 3 pixels, diagonally about 2.12 on both
        // axes.
        const Vec2 dirs[8] = {{1, 0},
                              {-1, 0},
                              {0, 1},
                              {0, -1},
                              {0.7071f, 0.7071f},
                              {-0.7071f, 0.7071f},
                              {0.7071f, -0.7071f},
                              {-0.7071f, -0.7071f}};
        for (auto d : dirs)
            layer(d * w, oc);
    }
    layer({0, 0}, main);
}

}  // namespace qv
