/*
 * Does the pixel work of a contact sheet with the stb libraries. LoadImage decodes each input to
 * tightly packed RGB, Compose scales those images into the rectangles that LayOut worked out, and
 * SavePng encodes the result. All three rely on the same three-channel layout without row padding.
 */
#include "tools/png_sheet/sheet_image.h"

#include <stb_image.h>
#include <stb_image_resize.h>
#include <stb_image_write.h>

#include <algorithm>
#include <memory>

namespace qv::sheet {

namespace {

constexpr int kChannels = 3;
// A dark slate behind the tiles: the game's skies and roads are bright, so the cells stand out.
constexpr uint8_t kBackground[kChannels] = {28, 31, 38};

}  // namespace

std::optional<Image> LoadImage(const std::string& path, std::string& error) {
    int w = 0, h = 0, n = 0;
    // Asks for three channels whatever the file holds; n only receives the file's own count. The
    // deleter frees the pixels on every return.
    std::unique_ptr<stbi_uc, void (*)(void*)> data(stbi_load(path.c_str(), &w, &h, &n, kChannels),
                                                   stbi_image_free);
    if (!data) {
        error = path + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "unreadable");
        return std::nullopt;
    }
    Image image{{w, h}, {}};
    // Widening to size_t before multiplying keeps the byte count from overflowing int on large
    // images.
    image.rgb.assign(data.get(), data.get() + size_t(w) * size_t(h) * kChannels);
    return image;
}

Image Compose(const Layout& layout, const std::vector<Image>& images) {
    Image sheet{layout.canvas, {}};
    sheet.rgb.resize(size_t(layout.canvas.width) * size_t(layout.canvas.height) * kChannels);
    for (size_t p = 0; p < sheet.rgb.size(); p += kChannels)
        std::copy(kBackground, kBackground + kChannels, sheet.rgb.begin() + std::ptrdiff_t(p));

    // Tiles and images are paired by index; a tile without an image keeps the background.
    const size_t count = std::min(images.size(), layout.tiles.size());
    for (size_t i = 0; i < count; ++i) {
        const Rect& tile = layout.tiles[i];
        const Image& in = images[i];
        // Resize straight into the sheet: the output stride is the sheet's row.
        uint8_t* dst = sheet.rgb.data() +
                       (size_t(tile.y) * size_t(layout.canvas.width) + size_t(tile.x)) * kChannels;
        // The input stride of 0 means packed rows. On a sheet 14 pixels wide the output stride is
        // 42 bytes, even for a 4-pixel tile.
        stbir_resize_uint8_srgb(in.rgb.data(), in.size.width, in.size.height, 0, dst, tile.width,
                                tile.height, layout.canvas.width * kChannels, kChannels,
                                STBIR_ALPHA_CHANNEL_NONE, 0);
    }
    return sheet;
}

bool SavePng(const std::string& path, const Image& image) {
    return stbi_write_png(path.c_str(), image.size.width, image.size.height, kChannels,
                          image.rgb.data(), image.size.width * kChannels) != 0;
}

}  // namespace qv::sheet
