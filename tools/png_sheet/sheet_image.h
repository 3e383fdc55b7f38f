// The pixel side of a contact sheet: loading the inputs, scaling them and painting them into
// the grid that sheet_layout.h works out.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/png_sheet/sheet_layout.h"

namespace qv::sheet {

// An 8-bit RGB image, rows top-down.
struct Image {
    Size size;
    std::vector<uint8_t> rgb;
};

// Reads a PNG (or any format stb_image knows) as RGB; none and `error` naming the file on failure.
std::optional<Image> LoadImage(const std::string& path, std::string& error);

// Paints every image into its tile of `layout` on a plain background, scaling in sRGB-aware
// linear light so thin bright lines (gate frames, road edges) do not darken when shrunk.
Image Compose(const Layout& layout, const std::vector<Image>& images);

// Writes `image` as a PNG; false on failure.
bool SavePng(const std::string& path, const Image& image);

}  // namespace qv::sheet
