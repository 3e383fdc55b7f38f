/*
 * Draws the report's charts into an RGB pixel buffer and encodes it as PNG. DrawChart finds the
 * value range, maps levels and values to pixels with X and Y, and paints grid, axes, bars, lines
 * and legend in that order, later paint covering earlier. DrawWinGrid lays out coloured cells with
 * the same primitives. Painting ends in Fill or Blend, which clip to the image, so callers may
 * pass coordinates outside it. Text comes from one shared font; without it the charts are still
 * drawn, just without words.
 */
#include "tools/balance/plot.h"

#include <stb_image_write.h>
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>

#include "engine/assets/asset_files.h"

namespace qv::balance {
namespace {

constexpr Rgb kInk{40, 44, 52};
constexpr Rgb kGrid{226, 229, 234};
constexpr Rgb kPaper{255, 255, 255};

// The game's own font (the assets' "Fonts/", the system's DejaVu on the desktop), read once.
struct FontFace {
    // `info` points into these bytes instead of owning a copy, so they must stay unchanged and in
    // place as long as the face is used.
    std::string ttf;
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, gap = 0;
    bool ok = false;

    FontFace() {
        ok = qv::AssetFiles::Read("Fonts/DejaVuSans.ttf", ttf) &&
             stbtt_InitFont(&info, reinterpret_cast<const unsigned char*>(ttf.data()), 0) != 0;
        if (ok) stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    }
    static const FontFace& Get() {
        // Built on first use and kept to the end of the program; a failed read is not tried again.
        static const FontFace face;
        return face;
    }
};

// A value's label on an axis: whole numbers as they are, small ones with a decimal or two.
std::string Label(double v) {
    char text[32];
    // The tolerance absorbs rounding from adding up grid steps: 0.1 + 0.2 is slightly more than
    // 0.3 and still prints as "0.3".
    if (std::fabs(v - std::round(v)) < 1e-9)
        std::snprintf(text, sizeof text, "%.0f", v);
    else if (std::fabs(v * 10 - std::round(v * 10)) < 1e-9)
        std::snprintf(text, sizeof text, "%.1f", v);
    else
        std::snprintf(text, sizeof text, "%.2f", v);
    return text;
}

// A round step that cuts `span` into about `count` pieces.
double NiceStep(double span, int count) {
    // A span of 870 in 6 pieces gives 145; the power of ten below is 100, and the first multiple
    // that is large enough is 2, so the step is 200. The span must be above zero for the
    // logarithm, which DrawChart ensures by keeping hi above lo.
    const double raw = span / count;
    const double p = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (raw <= m * p) return m * p;
    return 10 * p;
}

}  // namespace

// Three bytes per pixel, rows from the top with no padding. The sizes are widened before
// multiplying so that the product is not computed in int.
Raster::Raster(int width, int height, Rgb background)
    : width_(width), height_(height), rgb_(size_t(width) * size_t(height) * 3) {
    Fill(0, 0, width, height, background);
}

// The right and bottom edges are exclusive, so the width painted is x1 - x0. An empty or reversed
// rectangle paints nothing.
void Raster::Fill(int x0, int y0, int x1, int y1, Rgb c) {
    x0 = std::max(x0, 0), y0 = std::max(y0, 0);
    x1 = std::min(x1, width_), y1 = std::min(y1, height_);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            uint8_t* p = &rgb_[(size_t(y) * size_t(width_) + size_t(x)) * 3];
            p[0] = c.r, p[1] = c.g, p[2] = c.b;
        }
}

// Mixes the colour in by coverage: black over white at 0.25 gives 255 - 63.75, rounded to 191.
// Coverage above 1 is capped and below 0 ignored, which Line relies on when it passes a plain
// distance.
void Raster::Blend(int x, int y, Rgb c, double a) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || a <= 0) return;
    a = std::min(a, 1.0);
    uint8_t* p = &rgb_[(size_t(y) * size_t(width_) + size_t(x)) * 3];
    const uint8_t in[3] = {c.r, c.g, c.b};
    for (int i = 0; i < 3; ++i)
        p[i] = uint8_t(std::lround(p[i] + (in[i] - p[i]) * a));
}

void Raster::Line(double x0, double y0, double x1, double y1, Rgb c, double thickness, int dash) {
    // Pixels within half the thickness of the segment, their edge softened by a pixel.
    const double half = thickness / 2, dx = x1 - x0, dy = y1 - y0;
    const double length = std::hypot(dx, dy);
    // The box is grown by a pixel beyond the half thickness so that the softened edge is not cut
    // off.
    const int left = int(std::floor(std::min(x0, x1) - half - 1));
    const int right = int(std::ceil(std::max(x0, x1) + half + 1));
    const int top = int(std::floor(std::min(y0, y1) - half - 1));
    const int bottom = int(std::ceil(std::max(y0, y1) + half + 1));
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
            const double px = x + 0.5 - x0, py = y + 0.5 - y0;
            // The pixel centre's nearest place on the segment, as a fraction of its length.
            // Clamping it makes the ends round, and a segment of no length becomes a dot instead
            // of a division by zero.
            double t = length > 0 ? (px * dx + py * dy) / (length * length) : 0;
            t = std::clamp(t, 0.0, 1.0);
            // Cuts the way along the segment into pieces of `dash` pixels and skips the odd ones:
            // with 4, pixels 0 to 4 are painted and 4 to 8 left out. The count starts anew with
            // each call.
            if (dash > 0 && int(t * length / dash) % 2 == 1) continue;
            const double d = std::hypot(px - t * dx, py - t * dy);
            // For thickness 2, coverage is 1 up to half a pixel from the middle, 0.5 at one pixel
            // and 0 at one and a half. A line of thickness 1 at a whole y therefore tints the two
            // rows beside it by half.
            Blend(x, y, c, half + 0.5 - d);
        }
}

// Must add up advances and kerning just as Text moves its pen, or centred and right-aligned text
// would drift.
double Raster::TextWidth(const std::string& text, double size) const {
    const FontFace& f = FontFace::Get();
    if (!f.ok) return 0;
    const float scale = stbtt_ScaleForPixelHeight(&f.info, float(size));
    double w = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        int advance = 0, bearing = 0;
        // Each byte is taken as one code point, so text should stay in plain ASCII. The cast keeps
        // bytes above 127 from turning negative.
        stbtt_GetCodepointHMetrics(&f.info, (unsigned char)text[i], &advance, &bearing);
        w += advance * scale;
        if (i + 1 < text.size())
            w += stbtt_GetCodepointKernAdvance(&f.info, (unsigned char)text[i],
                                               (unsigned char)text[i + 1]) *
                 scale;
    }
    return w;
}

void Raster::Text(double x, double y, const std::string& text, double size, Rgb c, int align,
                  bool vertical) {
    const FontFace& f = FontFace::Get();
    if (!f.ok) return;
    const float scale = stbtt_ScaleForPixelHeight(&f.info, float(size));
    // A text 40 pixels wide starts at 0, -20 or -40 for align 0, 1 or 2.
    double pen = -TextWidth(text, size) * align / 2;
    for (size_t i = 0; i < text.size(); ++i) {
        const int cp = (unsigned char)text[i];
        int w = 0, h = 0, ox = 0, oy = 0;
        // The library allocates the bitmap and the deleter gives it back. A space has no outline,
        // so its size is zero and the loops below do not run.
        std::unique_ptr<unsigned char, void (*)(void*)> glyph(
            stbtt_GetCodepointBitmap(&f.info, scale, scale, cp, &w, &h, &ox, &oy),
            [](void* p) { stbtt_FreeBitmap(static_cast<unsigned char*>(p), nullptr); });
        // The pen stays fractional and is rounded per glyph, so rounding errors do not add up
        // along the line.
        const int u0 = int(std::lround(pen)) + ox;
        for (int gy = 0; gy < h; ++gy)
            for (int gx = 0; gx < w; ++gx) {
                const double a = glyph.get()[gy * w + gx] / 255.0;
                const int u = u0 + gx, v = oy + gy;
                // Turned, the way along the baseline goes up the image and the way down goes
                // right: a point 10 along and 3 above the baseline lands 10 above and 3 left of
                // (x, y).
                if (vertical)
                    Blend(int(std::lround(x)) + v, int(std::lround(y)) - u, c, a);
                else
                    Blend(int(std::lround(x)) + u, int(std::lround(y)) + v, c, a);
            }
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&f.info, cp, &advance, &bearing);
        pen += advance * scale;
        if (i + 1 < text.size())
            pen += stbtt_GetCodepointKernAdvance(&f.info, cp, (unsigned char)text[i + 1]) * scale;
    }
}

std::string Raster::Png() const {
    std::string out;
    // The callback appends, so the result is the same whether the encoder hands over its bytes at
    // once or in parts.
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                       size_t(size));
        },
        &out, width_, height_, 3, rgb_.data(), width_ * 3);
    return out;
}

Rgb StyleColour(int index) {
    static const Rgb palette[] = {{31, 119, 180}, {255, 127, 14}, {44, 160, 44},   {148, 103, 189},
                                  {214, 39, 40},  {140, 86, 75},  {127, 127, 127}, {23, 190, 207}};
    // The index wraps round, so a ninth style would share the first one's colour.
    return palette[size_t(index) % (sizeof palette / sizeof palette[0])];
}

Raster DrawChart(const Chart& chart, int width, int height) {
    Raster img(width, height, kPaper);
    // The plot area inside the margins; at the default 960 x 520 it spans x 78 to 936 and y 74 to
    // 468.
    const double left = 78, right = width - 24.0, top = 74, bottom = height - 52.0;
    img.Text(left, 26, chart.title, 19, kInk);

    size_t levels = 0;
    // Starting from the infinities lets the first usable value set both ends, and leaves `lo`
    // infinite when there is none.
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    for (const Series& s : chart.series) {
        levels = std::max(levels, s.values.size());
        for (double v : s.values)
            if (std::isfinite(v) && (!chart.logY || v > 0))
                lo = std::min(lo, v), hi = std::max(hi, v);
    }
    // Each bound is taken separately, 0 meaning "from the data", so a caller can fix the lower end
    // alone.
    if (chart.yMin != 0) lo = chart.yMin;
    if (chart.yMax != 0) hi = chart.yMax;
    if (!std::isfinite(lo)) lo = 0, hi = 1;
    // A linear axis takes in zero, where the bars stand.
    if (!chart.logY) lo = std::min(lo, 0.0);
    // Keeps the range from being empty, since Y divides by it. This covers values that are all
    // zero, and a fixed lower bound with no data or with data below it.
    if (hi <= lo) hi = lo + 1;
    auto ty = [&](double v) { return chart.logY ? std::log10(std::max(v, 1e-9)) : v; };
    double y0 = ty(lo), y1 = ty(hi);
    // Widens a log axis to whole decades: 30 to 4500 becomes exponents 1 to 4, that is 10 to
    // 10000.
    if (chart.logY) y0 = std::floor(y0), y1 = std::ceil(y1);
    const double step = chart.logY ? 1 : NiceStep(y1 - y0, 6);
    // Lifts the top to a whole step, so a highest value of 870 with step 200 gives an axis up to
    // 1000.
    if (!chart.logY) y1 = std::ceil(y1 / step) * step;
    const int n = std::max<int>(int(levels), 1);
    // A level sits in the middle of its slot: with 100 levels on the default width a slot is 8.58
    // pixels and the first level is at 82.29.
    auto X = [&](double i) { return left + (i + 0.5) * (right - left) / n; };
    // Values past the range are held at its edge.
    auto Y = [&](double v) {
        // Pixel rows count downwards, so larger values are subtracted from the bottom: 500 on an
        // axis of 0 to 1000 falls at 468 - 197 = 271.
        return std::clamp(bottom - (ty(v) - y0) / (y1 - y0) * (bottom - top), top, bottom);
    };

    // Grid and axes.
    for (double g = y0; g <= y1 + 1e-9; g += step) {
        // On a log axis `g` is an exponent; it is turned back into a value because Y takes the
        // logarithm itself.
        const double v = chart.logY ? std::pow(10.0, g) : g;
        img.Line(left, Y(v), right, Y(v), kGrid, 1);
        img.Text(left - 8, Y(v) + 5, Label(v), 13, kInk, 2);
        // A log axis also marks 2 and 5 of each decade.
        for (double m : {2.0, 5.0})
            if (chart.logY && g + 1e-9 < y1) {
                // The top line is left out, having no decade above it: an axis of 10 to 10000 gets
                // 20, 50, 200, 500, 2000 and 5000.
                img.Line(left, Y(v * m), right, Y(v * m), kGrid, 1, 4);
                img.Text(left - 8, Y(v * m) + 5, Label(v * m), 11, kInk, 2);
            }
    }
    const int levelStep = n > 50 ? 10 : n > 20 ? 5 : 1;
    for (int i = 0; i < n; ++i) {
        const int level = chart.firstLevel + i;
        // Goes by the level's number, not its place, and labels the first level regardless: 100
        // levels from 1 show 1, 10, 20 and so on to 100.
        if (level % levelStep != 0 && i != 0) continue;
        img.Line(X(i), bottom, X(i), bottom + 5, kInk, 1);
        img.Text(X(i), bottom + 20, std::to_string(level), 13, kInk, 1);
    }
    img.Line(left, top, left, bottom, kInk, 1);
    img.Line(left, bottom, right, bottom, kInk, 1);
    img.Text((left + right) / 2, height - 10.0, "level", 14, kInk, 1);
    img.Text(22, (top + bottom) / 2, chart.yTitle, 14, kInk, 1, true);

    // Bars first, lines over them.
    const double barWidth = std::max(1.0, (right - left) / n * 0.7);
    for (const Series& s : chart.series) {
        if (s.kind != Series::Kind::Bars) continue;
        for (size_t i = 0; i < s.values.size(); ++i)
            if (std::isfinite(s.values[i]) && s.values[i] > 0)
                img.Fill(int(std::lround(X(double(i)) - barWidth / 2)),
                         int(std::lround(Y(s.values[i]))),
                         int(std::lround(X(double(i)) + barWidth / 2)), int(bottom), s.colour);
    }
    for (const Series& s : chart.series) {
        if (s.kind == Series::Kind::Bars) continue;
        // Written as i + 1 < size because size() - 1 would wrap round for an empty series. A
        // segment needs both ends, so a NaN breaks the line on either side and a lone value
        // between gaps is not drawn.
        for (size_t i = 0; i + 1 < s.values.size(); ++i) {
            const double a = s.values[i], b = s.values[i + 1];
            if (!std::isfinite(a) || !std::isfinite(b) || (chart.logY && (a <= 0 || b <= 0)))
                continue;
            if (s.kind == Series::Kind::Steps) {
                // The value holds until the next level's middle and changes there in one upright
                // stroke.
                img.Line(X(double(i)), Y(a), X(i + 1.0), Y(a), s.colour, s.thickness, s.dash);
                img.Line(X(i + 1.0), Y(a), X(i + 1.0), Y(b), s.colour, s.thickness, s.dash);
            } else {
                img.Line(X(double(i)), Y(a), X(i + 1.0), Y(b), s.colour, s.thickness, s.dash);
            }
        }
    }

    // The legend: a swatch and a name for each series, in one row under the title.
    double at = left;
    // `at` moves on by the swatch and its gap (24), the name and a space of 18: a name 50 pixels
    // wide takes 92. The row does not wrap, so what passes the right edge is clipped.
    for (const Series& s : chart.series) {
        if (s.kind == Series::Kind::Bars)
            img.Fill(int(at), 44, int(at) + 18, 56, s.colour);
        else
            img.Line(at, 50, at + 18, 50, s.colour, std::max(2.0, s.thickness), s.dash);
        img.Text(at + 24, 55, s.name, 13, kInk);
        at += 24 + img.TextWidth(s.name, 13) + 18;
    }
    return img;
}

Raster DrawWinGrid(const std::string& title, const std::vector<std::string>& rows,
                   const std::vector<std::vector<int>>& wins, int firstLevel, int width) {
    const double left = 150, right = width - 24.0, top = 74, rowHeight = 26;
    // The image grows with the rows: six of them give 74 + 156 + 56 = 286 pixels.
    const int height = int(top + rowHeight * double(rows.size()) + 56);
    Raster img(width, height, kPaper);
    img.Text(24, 26, title, 19, kInk);
    const Rgb won{74, 170, 90}, lost{214, 72, 64}, none{210, 212, 216};
    img.Fill(24, 44, 42, 56, won);
    img.Text(48, 55, "won", 13, kInk);
    img.Fill(96, 44, 114, 56, lost);
    img.Text(120, 55, "lost", 13, kInk);
    // Starts at 1 so that the cell width is never divided by zero; the longest row sets the number
    // of columns.
    size_t n = 1;
    for (const auto& r : wins)
        n = std::max(n, r.size());
    const double cell = (right - left) / double(n);
    for (size_t r = 0; r < rows.size(); ++r) {
        const double y = top + rowHeight * double(r);
        img.Text(left - 10, y + rowHeight / 2 + 5, rows[r], 13, kInk, 2);
        for (size_t i = 0; i < n; ++i) {
            // A missing or shorter row counts as -1, so a style whose run stopped early ends in
            // grey cells.
            const int w = r < wins.size() && i < wins[r].size() ? wins[r][i] : -1;
            // Both edges are rounded from the same formula, so neighbours leave one pixel free
            // between them: with 100 levels on the default width, the first cell covers 150 to 157
            // and the second starts at 158.
            img.Fill(int(std::lround(left + cell * double(i))), int(y + 2),
                     int(std::lround(left + cell * double(i + 1))) - 1, int(y + rowHeight - 2),
                     w > 0    ? won
                     : w == 0 ? lost
                              : none);
        }
    }
    const double base = top + rowHeight * double(rows.size());
    for (size_t i = 0; i < n; ++i) {
        const int level = firstLevel + int(i);
        // Labels the first level and the multiples of ten.
        if (level % 10 != 0 && i != 0) continue;
        const double x = left + cell * (double(i) + 0.5);
        img.Line(x, base, x, base + 5, kInk, 1);
        img.Text(x, base + 20, std::to_string(level), 13, kInk, 1);
    }
    img.Text((left + right) / 2, height - 10.0, "level", 14, kInk, 1);
    return img;
}

}  // namespace qv::balance
