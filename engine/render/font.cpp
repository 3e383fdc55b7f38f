/*
 * Loads TrueType fonts through stb_truetype, measures lines of text and turns them into textured
 * quads. Appending a line asks for each glyph at a bucket size; a glyph not seen before is
 * rasterised into the shared atlas, and its version is raised so that the GPU copy can be
 * refreshed. Positions come from the font's metrics at the requested size, while the bitmaps are
 * scaled from the bucket size. Measuring reads metrics alone and leaves the atlas as it is.
 */
#include "engine/render/font.h"

#include <stb_truetype.h>

#include <cmath>
#include <map>
#include <mutex>
#include <unordered_map>

#include "engine/assets/asset_files.h"
#include "engine/core/log.h"
#include "engine/render/utf8.h"

namespace qv {

namespace {

constexpr int kAtlasSize = 1024;
constexpr int kPad = 2;
// Glyphs are rasterised at the bucket at or above the requested size and scaled down, so a
// tween of a label's size does not fill the atlas with one copy per frame.
constexpr int kBuckets[] = {12, 16, 20, 24, 32, 40, 48, 64, 80, 96, 128, 160, 200};

// Size 30 gives bucket 32. Sizes above the last bucket stay at 200 and are enlarged when drawn.
int BucketFor(float pixelSize) {
    for (int b : kBuckets)
        if (pixelSize <= float(b)) return b;
    return kBuckets[std::size(kBuckets) - 1];
}

struct Glyph {
    // Atlas rectangle in pixels and the offset of its top-left from the pen on the baseline
    // (y down), all at the bucket size.
    int x = 0, y = 0, w = 0, h = 0;
    float xoff = 0, yoff = 0;
};

}  // namespace

struct Font::Impl {
    // The font info points into these bytes, so they must stay unchanged and in place for as long
    // as it is used.
    std::vector<unsigned char> ttf;
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;
    std::shared_ptr<Texture> atlas;
    std::unordered_map<uint64_t, Glyph> glyphs;
    // Shelf packer state.
    int penX = 0, penY = 0, shelfH = 0;

    float Scale(float pixelSize) const { return stbtt_ScaleForPixelHeight(&info, pixelSize); }

    // Empties the atlas and the glyph table together, since a table entry is a claim on atlas
    // pixels. References handed out by GetGlyph are dead after this.
    void ResetAtlas() {
        glyphs.clear();
        penX = penY = shelfH = 0;
        std::fill(atlas->pixels.begin(), atlas->pixels.end(), uint8_t(0));
        ++atlas->version;
    }

    // The reference holds until the atlas is reset, which a later call may do, so use it before
    // asking for another glyph. Glyphs without pixels, such as a space, are stored too, with an
    // empty rectangle.
    const Glyph& GetGlyph(uint32_t cp, int bucket) {
        // The bucket fills the high half: 'A' (0x41) at bucket 32 has the key 0x2000000041.
        uint64_t key = (uint64_t(bucket) << 32) | cp;
        if (auto it = glyphs.find(key); it != glyphs.end()) return it->second;
        float scale = Scale(float(bucket));
        int x0, y0, x1, y1;
        stbtt_GetCodepointBitmapBox(&info, int(cp), scale, scale, &x0, &y0, &x1, &y1);
        Glyph g;
        g.w = x1 - x0;
        g.h = y1 - y0;
        g.xoff = float(x0);
        g.yoff = float(y0);
        if (g.w > 0 && g.h > 0) {
            // Closes the shelf when the glyph does not fit on it: at penX 1000 a glyph 30 wide
            // would need 1032 of 1024 pixels. The next shelf starts below the tallest glyph of
            // this one.
            if (penX + g.w + kPad > kAtlasSize) {
                penX = 0;
                penY += shelfH + kPad;
                shelfH = 0;
            }
            if (penY + g.h + kPad > kAtlasSize) {
                // Full: start over. Quads already laid out this frame may show wrong glyphs for
                // one frame, which beats growing without bound.
                Log::Warning("font atlas full; rebuilding it");
                ResetAtlas();
            }
            // Half the padding goes on each side, leaving two empty pixels between neighbours so
            // that linear filtering does not pick up another glyph's edge.
            g.x = penX + kPad / 2;
            g.y = penY + kPad / 2;
            std::vector<unsigned char> bitmap(size_t(g.w) * size_t(g.h));
            stbtt_MakeCodepointBitmap(&info, bitmap.data(), g.w, g.h, g.w, scale, scale, int(cp));
            for (int row = 0; row < g.h; ++row)
                for (int col = 0; col < g.w; ++col)
                    atlas->pixels[size_t(g.y + row) * kAtlasSize + size_t(g.x + col)] =
                        bitmap[size_t(row) * size_t(g.w) + size_t(col)];
            penX += g.w + kPad;
            shelfH = std::max(shelfH, g.h);
            ++atlas->version;
        }
        return glyphs.emplace(key, g).first->second;
    }

    // Distance to the next pen position, kerning included. A next of 0 stands for the end of the
    // text and adds no kerning.
    float Advance(uint32_t cp, uint32_t next, float scale) const {
        int adv = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(&info, int(cp), &adv, &lsb);
        float a = float(adv);
        if (next) a += float(stbtt_GetCodepointKernAdvance(&info, int(cp), int(next)));
        return a * scale;
    }
};

// Defined here because the unique_ptr needs the complete Impl to destroy it.
Font::~Font() = default;

std::shared_ptr<Font> Font::FromFile(const std::string& path) {
    std::string bytes;
    if (!AssetFiles::Read(path, bytes)) {
        Log::Error("font: cannot read ", path);
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->ttf.assign(bytes.begin(), bytes.end());
    if (impl->ttf.empty() || !stbtt_InitFont(&impl->info, impl->ttf.data(),
                                             stbtt_GetFontOffsetForIndex(impl->ttf.data(), 0))) {
        Log::Error("font: ", path, " is not a TrueType font");
        return nullptr;
    }
    stbtt_GetFontVMetrics(&impl->info, &impl->ascent, &impl->descent, &impl->lineGap);
    impl->atlas = Texture::Coverage(kAtlasSize, kAtlasSize);
    impl->atlas->resourcePath = path + "#atlas";
    impl->ResetAtlas();
    auto font = std::make_shared<Font>();
    font->impl_ = std::move(impl);
    font->resourcePath = path;
    return font;
}

std::shared_ptr<Font> Font::Default(bool bold) {
    static std::mutex mutex;
    static std::shared_ptr<Font> fonts[2];
    static bool tried[2] = {false, false};
    std::lock_guard lock(mutex);
    auto& f = fonts[bold ? 1 : 0];
    // The attempt is remembered, not just the result, so a font that cannot be loaded is tried and
    // logged once and then stays null.
    if (!tried[bold ? 1 : 0]) {
        tried[bold ? 1 : 0] = true;
        f = FromFile(bold ? "Fonts/DejaVuSans-Bold.ttf" : "Fonts/DejaVuSans.ttf");
    }
    return f;
}

Vec2 Font::Measure(std::string_view text, float pixelSize) const {
    float scale = impl_->Scale(pixelSize);
    float width = 0;
    for (size_t i = 0; i < text.size();) {
        uint32_t cp = NextCodepoint(text, i);
        size_t j = i;
        // Peeks with a copy of the index, so the following character is seen for kerning but not
        // consumed.
        uint32_t next = j < text.size() ? NextCodepoint(text, j) : 0;
        width += impl_->Advance(cp, next, scale);
    }
    // The descent is normally negative, below the baseline, so subtracting it adds to the height.
    return {width, float(impl_->ascent - impl_->descent) * scale};
}

float Font::LineHeight(float pixelSize) const {
    return float(impl_->ascent - impl_->descent + impl_->lineGap) * impl_->Scale(pixelSize);
}

void Font::Append(std::vector<Quad2D>& out, std::string_view text, float pixelSize, Vec2 topLeft,
                  Color color) const {
    Impl& im = *impl_;
    int bucket = BucketFor(pixelSize);
    float scale = im.Scale(pixelSize);
    // At size 30 the bucket is 32 and k is 0.9375. Only bitmap sizes and offsets take k; the pen
    // moves by metrics already scaled to the requested size.
    float k = pixelSize / float(bucket);  // bucket pixels -> requested pixels
    float baseline = topLeft.y - float(im.ascent) * scale;
    float pen = topLeft.x;
    const float inv = 1.f / float(kAtlasSize);
    for (size_t i = 0; i < text.size();) {
        uint32_t cp = NextCodepoint(text, i);
        size_t j = i;
        uint32_t next = j < text.size() ? NextCodepoint(text, j) : 0;
        const Glyph& g = im.GetGlyph(cp, bucket);
        if (g.w > 0 && g.h > 0) {
            float x0 = pen + g.xoff * k, x1 = x0 + float(g.w) * k;
            // The font's offsets count downward while window y counts upward, hence the
            // subtractions.
            float yTop = baseline - g.yoff * k, yBottom = yTop - float(g.h) * k;
            float u0 = float(g.x) * inv, u1 = float(g.x + g.w) * inv;
            float v0 = float(g.y) * inv, v1 = float(g.y + g.h) * inv;
            Quad2D q;
            q.corners[0] = {x0, yBottom};
            q.corners[1] = {x1, yBottom};
            q.corners[2] = {x1, yTop};
            q.corners[3] = {x0, yTop};
            q.uvs[0] = {u0, v1};
            q.uvs[1] = {u1, v1};
            q.uvs[2] = {u1, v0};
            q.uvs[3] = {u0, v0};
            q.color = color;
            q.texture = im.atlas;
            out.push_back(std::move(q));
        }
        pen += im.Advance(cp, next, scale);
    }
}

std::shared_ptr<Texture> Font::atlas() const {
    return impl_->atlas;
}

}  // namespace qv
