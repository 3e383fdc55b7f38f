#pragma once
// An RGBA image in memory; the renderer uploads it to the GPU on first use and again whenever
// `version` changes.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/asset.h"
#include "engine/render/instance_tag.h"

namespace qv {

struct Texture : Asset {
    int width = 0;
    int height = 0;
    /// RGBA8, rows from the top.
    std::vector<uint8_t> pixels;
    bool linearFilter = true;
    bool repeat = false;
    /// Bump after changing `pixels` so the GPU copy is refreshed.
    uint32_t version = 0;
    /// Tells the GPU cache this texture from any other.
    InstanceTag tag;

    static std::shared_ptr<Texture> FromPixels(int width, int height, std::vector<uint8_t> rgba);
    /// A shared 1 x 1 white texture (untextured quads and meshes use it).
    static std::shared_ptr<Texture> White();
};

}  // namespace qv
