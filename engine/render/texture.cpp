/*
 * Builds textures from ready pixels, as a cleared coverage mask, or as one shared white pixel.
 * Unusable sizes give an empty 0 x 0 texture, never null, so callers have to look at the size.
 */
#include "engine/render/texture.h"

namespace qv {

std::shared_ptr<Texture> Texture::FromPixels(int width, int height, std::vector<uint8_t> rgba) {
    auto t = std::make_shared<Texture>();
    // Widening to size_t before multiplying keeps large sizes from overflowing int; a 2 x 3 image
    // must bring exactly 24 bytes.
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4) return t;
    t->width = width;
    t->height = height;
    t->pixels = std::move(rgba);
    return t;
}

std::shared_ptr<Texture> Texture::Coverage(int width, int height) {
    auto t = std::make_shared<Texture>();
    t->channels = 1;
    if (width <= 0 || height <= 0) return t;
    t->width = width;
    t->height = height;
    t->pixels.assign(size_t(width) * size_t(height), 0);
    return t;
}

std::shared_ptr<Texture> Texture::White() {
    static const std::shared_ptr<Texture> white = [] {
        auto t = FromPixels(1, 1, {255, 255, 255, 255});
        t->linearFilter = false;
        return t;
    }();
    return white;
}

}  // namespace qv
