/*
 * Makes sprites from two sources: PNG files decoded for the resource system, and white shapes
 * computed pixel by pixel from a signed distance. Both go through FromTexture, which covers the
 * whole texture; a loaded file may then take its border and scale from a JSON file beside it. Load
 * relies on RegisterLoader having tied .png to LoadPng. Generated shapes stay in static maps keyed
 * by whole-pixel sizes, so callers asking for the same size share one sprite object, and a change
 * to it shows in each place that uses it.
 */
#include "engine/ui/sprite.h"

#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/assets/resources.h"
#include "engine/core/log.h"

namespace qv {

// The sprite's y runs up while texture rows run down, hence the 1 - n.y. With rect {10, 20, 30,
// 40} in a 100x100 texture, n = (0, 0) gives (0.1, 0.6) and (1, 1) gives (0.4, 0.2). Without a
// texture of positive size, n is only flipped.
Vec2 Sprite::UvAt(Vec2 n) const {
    if (!texture || texture->width <= 0 || texture->height <= 0) return {n.x, 1 - n.y};
    float w = float(texture->width), h = float(texture->height);
    return {(rect.x + n.x * rect.width) / w, (rect.y + (1 - n.y) * rect.height) / h};
}

std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<Texture> texture, Vec4 border) {
    if (!texture) return nullptr;
    auto s = std::make_shared<Sprite>();
    // The size has to be read before the pointer is moved away below.
    s->rect = {0, 0, float(texture->width), float(texture->height)};
    s->texture = std::move(texture);
    s->border = border;
    return s;
}

namespace {

std::shared_ptr<Sprite> LoadPng(const LoadRequest& req) {
    int w = 0, h = 0, n = 0;
    auto* bytes = reinterpret_cast<const stbi_uc*>(req.bytes.data());
    // The last argument asks for four channels whatever the file holds, so the copy below can
    // count on w * h * 4 bytes; n merely reports the file's own channel count.
    stbi_uc* pixels = stbi_load_from_memory(bytes, int(req.bytes.size()), &w, &h, &n, 4);
    if (!pixels) {
        Log::Error("sprite ", req.file.string(), ": not a readable PNG (", stbi_failure_reason(),
                   ")");
        return nullptr;
    }
    std::vector<uint8_t> rgba(pixels, pixels + size_t(w) * size_t(h) * 4);
    stbi_image_free(pixels);
    auto sprite = Sprite::FromTexture(Texture::FromPixels(w, h, std::move(rgba)));
    sprite->resourcePath = req.resourcePath;

    std::string meta;
    std::string error;
    // When no settings can be read the defaults stay and nothing is logged. Bad settings are
    // logged, but the sprite is still returned with whatever could be applied.
    if (Resources::ReadAssetFile("Resources/" + req.resourcePath + ".sprite.json", meta) &&
        !Sprite::ApplyMeta(meta, *sprite, error))
        Log::Error("sprite ", req.resourcePath, ".sprite.json: ", error);
    return sprite;
}

// Signed distance from p to a rounded box centred at the origin (negative inside).
float RoundedBoxDistance(Vec2 p, Vec2 halfExtent, float radius) {
    // Folds p into one quadrant and measures from the centre of the corner circle. With half
    // extents 10 and radius 4, p = (10, 0) gives q = (4, -6) and distance 4 + 0 - 4 = 0, on the
    // edge; the centre gives 0 - 6 - 4 = -10.
    Vec2 q = glm::abs(p) - halfExtent + Vec2(radius);
    return glm::length(glm::max(q, Vec2(0))) + std::min(std::max(q.x, q.y), 0.f) - radius;
}

// A white texture whose alpha is coverage(distance to the shape) at each pixel centre.
template <class Coverage>
std::shared_ptr<Texture> WhiteShape(int size, Vec2 halfExtent, float radius, Coverage coverage) {
    std::vector<uint8_t> px(size_t(size) * size_t(size) * 4, 255);
    Vec2 c(size * 0.5f);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float d = RoundedBoxDistance(Vec2(x + 0.5f, y + 0.5f) - c, halfExtent, radius);
            // Only alpha is written; the colour bytes keep the 255 they were filled with.
            px[(size_t(y) * size_t(size) + size_t(x)) * 4 + 3] =
                uint8_t(std::lround(Clamp01(coverage(d)) * 255));
        }
    return Texture::FromPixels(size, size, std::move(px));
}

}  // namespace

bool Sprite::ApplyMeta(std::string_view text, Sprite& sprite, std::string& error) {
    // With exceptions turned off, malformed text yields a discarded value, which fails the object
    // test below.
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object()) {
        error = "not a JSON object";
        return false;
    }
    // Read as doubles: a float conversion of a number out of float range is undefined.
    auto number = [](const nlohmann::json& v, double low, double& out) {
        if (!v.is_number()) return false;
        out = v.get<double>();
        return std::isfinite(out) && out >= low && out <= 1e6;
    };
    bool ok = true;
    if (auto b = j.find("border"); b != j.end()) {
        double v[4];
        // The border is assigned only once all four numbers pass, so a bad one leaves the old
        // border whole. pixelsPerUnit is still tried afterwards.
        if (b->is_array() && b->size() == 4 && number((*b)[0], 0, v[0]) &&
            number((*b)[1], 0, v[1]) && number((*b)[2], 0, v[2]) && number((*b)[3], 0, v[3])) {
            sprite.border = {float(v[0]), float(v[1]), float(v[2]), float(v[3])};
        } else {
            error = "\"border\" needs four numbers from 0 up";
            ok = false;
        }
    }
    if (auto p = j.find("pixelsPerUnit"); p != j.end()) {
        double v = 0;
        if (number(*p, 0, v) && v > 0) {
            sprite.pixelsPerUnit = float(v);
        } else {
            error +=
                std::string(error.empty() ? "" : "; ") + "\"pixelsPerUnit\" needs a number above 0";
            ok = false;
        }
    }
    return ok;
}

void Sprite::RegisterLoader() {
    Resources::RegisterLoader<Sprite>({".png"}, LoadPng);
}

std::shared_ptr<Sprite> Sprite::Load(std::string_view path) {
    return Resources::Load<Sprite>(path);
}

// The radius is rounded up and clamped to 1..512 before the lookup. For 7.2, r is 8, the texture
// 20 pixels wide and the border 9, which leaves the middle 2 pixels to stretch.
std::shared_ptr<Sprite> Sprite::RoundedRect(float radius) {
    static std::map<int, std::shared_ptr<Sprite>> cache;
    int r = std::clamp(int(std::ceil(radius)), 1, 512);
    auto& slot = cache[r];
    if (!slot) {
        // Corners plus a two-pixel middle that slicing stretches.
        int size = 2 * (r + 1) + 2;
        float half = size * 0.5f;
        // Coverage falls from 1 to 0 across one pixel centred on the edge, which antialiases the
        // corners.
        auto tex = WhiteShape(size, Vec2(half), float(r), [](float d) { return 0.5f - d; });
        float b = float(r + 1);
        slot = FromTexture(std::move(tex), {b, b, b, b});
    }
    return slot;
}

std::shared_ptr<Sprite> Sprite::Circle(int diameter) {
    static std::map<int, std::shared_ptr<Sprite>> cache;
    int d = std::clamp(diameter, 4, 1024);
    auto& slot = cache[d];
    if (!slot) {
        // A box whose half extents equal its radius is a disc. Stopping half a pixel short of the
        // texture's edge leaves room for the rim to fade.
        float r = d * 0.5f - 0.5f;
        slot = FromTexture(WhiteShape(d, Vec2(r), r, [](float dist) { return 0.5f - dist; }));
    }
    return slot;
}

std::shared_ptr<Sprite> Sprite::SoftShadow(float radius, float blur) {
    static std::map<std::pair<int, int>, std::shared_ptr<Sprite>> cache;
    int r = std::clamp(int(std::ceil(radius)), 0, 256);
    int b = std::clamp(int(std::ceil(blur)), 1, 256);
    auto& slot = cache[{r, b}];
    if (!slot) {
        int size = 2 * (r + b + 1) + 2;
        // The shape is inset by the blur so the fade stays inside the texture. Radius 8 and blur
        // 10 give a size of 40, half extents of 10 and a border of 19.
        Vec2 half(size * 0.5f - float(b));
        // Gaussian-like falloff: half strength at the shape's edge, gone `blur` pixels out.
        float sigma = b * 0.5f;
        auto tex = WhiteShape(size, half, float(r),
                              [sigma](float d) { return 0.5f * std::erfc(d / sigma); });
        float edge = float(r + b + 1);
        slot = FromTexture(std::move(tex), {edge, edge, edge, edge});
    }
    return slot;
}

}  // namespace qv
