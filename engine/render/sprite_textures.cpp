/*
 * Computes two white 64 by 64 sprites whose alpha depends on the distance from the centre; each is
 * built on first use and then shared.
 */
#include "engine/render/sprite_textures.h"

#include <cmath>
#include <functional>

#include "engine/math/math.h"

namespace qv {

namespace {
std::shared_ptr<Texture> Radial(int size, const std::function<float(float)>& alphaAt) {
    std::vector<uint8_t> px(size_t(size) * size_t(size) * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Samples at pixel centres, mapped to -1..1. Corners exceed radius 1, so `alphaAt`
            // must handle that.
            float dx = (float(x) + 0.5f) / float(size) * 2 - 1,
                  dy = (float(y) + 0.5f) / float(size) * 2 - 1;
            float r = std::sqrt(dx * dx + dy * dy);
            uint8_t* p = &px[(size_t(y) * size_t(size) + size_t(x)) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = uint8_t(std::lround(Clamp01(alphaAt(r)) * 255));
        }
    return Texture::FromPixels(size, size, std::move(px));
}
}  // namespace

std::shared_ptr<Texture> SpriteTextures::SoftDot() {
    static auto t = Radial(64, [](float r) {
        float k = Clamp01(1 - r);
        return k * k * (3 - 2 * k);
    });
    return t;
}

std::shared_ptr<Texture> SpriteTextures::Shadow() {
    static auto t = Radial(64, [](float r) {
        // Full alpha up to radius 0.35, then a smooth fall: radius 0.675 gives 0.5.
        float k = Clamp01((1 - r) / 0.65f);
        return k * k * (3 - 2 * k);
    });
    return t;
}

}  // namespace qv
