/*
 * Draws a sprite or a flat colour as one quad, as a grid of up to nine, or as the polygons of a
 * partial fill. Populate settles the colour first, then picks the sliced, filled or plain path,
 * and each path ends in Emit. Fill shapes are built in a unit square, and the same points then
 * give both position and texture coordinates, so a partial fill cuts the picture off instead of
 * squeezing it.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>

#include "engine/core/reflection_json.h"

namespace qv {

QV_REFLECT(Image) {
    t.Inherit<Graphic>()
        .Field("sprite", &Image::sprite)
        .Field("imageType", &Image::type)  // "type" names the component class in data files
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillAmount", &Image::fillAmount)
        .Field("fillClockwise", &Image::fillClockwise)
        .Field("preserveAspect", &Image::preserveAspect);
}

namespace {

using Poly = std::array<Vec2, 4>;

// Where a ray from the centre of the unit square at `angle` (radians) leaves it.
Vec2 SquareExit(float angle) {
    Vec2 d(Cos(angle), Sin(angle));
    // Dividing by the larger component pushes the point out to the edge: at 45 degrees both are
    // about 0.707, which gives the corner (1, 1).
    float m = std::max(std::abs(d.x), std::abs(d.y));
    return Vec2(0.5f) + d * (0.5f / m);
}

void RadialPolygons(int origin, float amount, bool clockwise, std::vector<Poly>& out) {
    constexpr float kPi = 3.14159265358979f;
    // Start directions: bottom, right, top, left.
    const float starts[4] = {-kPi / 2, 0, kPi / 2, kPi};
    float start = starts[std::clamp(origin, 0, 3)];
    float dir = clockwise ? -1.f : 1.f;
    const Vec2 c(0.5f);
    // Each quarter turn from an edge midpoint covers exactly one quadrant of the square: a
    // triangle up to the corner, then a quad past it.
    for (int q = 0; q < 4; ++q) {
        // The share of this quarter that is filled: an amount of 0.6 gives 1, 1, 0.4 and then 0,
        // which ends the loop.
        float t = Clamp01(amount * 4 - float(q));
        if (t <= 0) break;
        float a0 = start + dir * (kPi / 2) * float(q);
        Vec2 from = SquareExit(a0);
        Vec2 corner = SquareExit(a0 + dir * kPi / 4);
        Vec2 to = SquareExit(a0 + dir * (kPi / 2) * t);
        // Up to half a quarter the edge point has not passed the corner, so a triangle is enough,
        // written with its last point repeated. Beyond that the corner must be included or the
        // fill would cut across it.
        Poly p = t <= 0.5f ? Poly{c, from, to, to} : Poly{c, from, corner, to};
        // A clockwise sweep visits the points in the opposite order, so they are swapped to keep
        // the polygon counter-clockwise.
        if (clockwise) p = t <= 0.5f ? Poly{c, to, to, from} : Poly{c, to, corner, from};
        out.push_back(p);
    }
}

}  // namespace

std::vector<std::array<Vec2, 4>> Image::FillPolygons(FillMethod method, int origin, float amount,
                                                     bool clockwise) {
    std::vector<Poly> out;
    float a = Clamp01(amount);
    if (a <= 0) return out;
    switch (method) {
        case FillMethod::Horizontal: {
            // Any origin other than 1 fills from the left: amount 0.25 covers 0 to 0.25, or 0.75
            // to 1 with origin 1.
            float x0 = origin == 1 ? 1 - a : 0, x1 = origin == 1 ? 1 : a;
            out.push_back({Vec2(x0, 0), Vec2(x1, 0), Vec2(x1, 1), Vec2(x0, 1)});
            break;
        }
        case FillMethod::Vertical: {
            float y0 = origin == 1 ? 1 - a : 0, y1 = origin == 1 ? 1 : a;
            out.push_back({Vec2(0, y0), Vec2(1, y0), Vec2(1, y1), Vec2(0, y1)});
            break;
        }
        case FillMethod::Radial360:
            // A complete turn needs no wedges, so one quad covers the square.
            if (a >= 1)
                out.push_back({Vec2(0, 0), Vec2(1, 0), Vec2(1, 1), Vec2(0, 1)});
            else
                RadialPolygons(origin, a, clockwise, out);
            break;
    }
    return out;
}

Rect Image::AspectFitted(const Rect& r) const {
    if (!sprite || sprite->rect.width <= 0 || sprite->rect.height <= 0 || r.width <= 0 ||
        r.height <= 0)
        return r;
    float spriteAspect = sprite->rect.width / sprite->rect.height;
    float rectAspect = r.width / r.height;
    Rect out = r;
    // A 200 by 100 sprite in a 100 by 100 rectangle is the wider shape: it keeps the full width,
    // gets height 50 and moves up 25 to stay centred.
    if (spriteAspect > rectAspect) {
        out.height = r.width / spriteAspect;
        out.y = r.y + (r.height - out.height) * 0.5f;
    } else {
        out.width = r.height * spriteAspect;
        out.x = r.x + (r.width - out.width) * 0.5f;
    }
    return out;
}

void Image::Populate(const UiDrawContext& ctx) const {
    Color c = FinalColor(color, ctx.groupAlpha);
    if (c.a <= 0) return;
    const Rect& full = ctx.layout.rect;
    std::shared_ptr<Texture> tex = sprite ? sprite->texture : nullptr;
    auto uvAt = [&](Vec2 n) { return sprite ? sprite->UvAt(n) : Vec2(n.x, 1 - n.y); };

    // A sliced image whose sprite has no border falls through to the plain quad at the end.
    if (type == ImageType::Sliced && sprite && sprite->hasBorder()) {
        // Borders in canvas units, shrunk together when the rectangle is smaller than them.
        float ppu = sprite->pixelsPerUnit > 0 ? sprite->pixelsPerUnit : 1;
        Vec4 b = sprite->border / ppu;
        // Left and right borders of 30 in a width of 40 scale by 2/3 to 20 each, so they meet
        // without overlapping. The middle column is then empty and is skipped below.
        float sx = b.x + b.z > full.width && b.x + b.z > 0 ? full.width / (b.x + b.z) : 1;
        float sy = b.y + b.w > full.height && b.y + b.w > 0 ? full.height / (b.y + b.w) : 1;
        const float xs[4] = {full.x, full.x + b.x * sx, full.x + full.width - b.z * sx,
                             full.x + full.width};
        const float ys[4] = {full.y, full.y + b.y * sy, full.y + full.height - b.w * sy,
                             full.y + full.height};
        Vec2 size = sprite->rect.size();
        // Texture cuts use the unshrunk border in sprite pixels, so a squeezed border still shows
        // its whole part of the picture.
        const float us[4] = {0, sprite->border.x / size.x, 1 - sprite->border.z / size.x, 1};
        const float vs[4] = {0, sprite->border.y / size.y, 1 - sprite->border.w / size.y, 1};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
                Vec2 p[4] = {
                    {xs[i], ys[j]}, {xs[i + 1], ys[j]}, {xs[i + 1], ys[j + 1]}, {xs[i], ys[j + 1]}};
                Vec2 uv[4] = {uvAt({us[i], vs[j]}), uvAt({us[i + 1], vs[j]}),
                              uvAt({us[i + 1], vs[j + 1]}), uvAt({us[i], vs[j + 1]})};
                ctx.Emit(p, uv, c, tex);
            }
        return;
    }

    Rect r = preserveAspect ? AspectFitted(full) : full;
    if (type == ImageType::Filled) {
        for (auto& poly : FillPolygons(fillMethod, fillOrigin, fillAmount, fillClockwise)) {
            Vec2 p[4], uv[4];
            for (int i = 0; i < 4; ++i) {
                p[i] = r.At(poly[i]);
                uv[i] = uvAt(poly[i]);
            }
            ctx.Emit(p, uv, c, tex);
        }
        return;
    }
    Vec2 p[4] = {r.min(), {r.x + r.width, r.y}, r.max(), {r.x, r.y + r.height}};
    Vec2 uv[4] = {uvAt({0, 0}), uvAt({1, 0}), uvAt({1, 1}), uvAt({0, 1})};
    ctx.Emit(p, uv, c, tex);
}

}  // namespace qv
