#pragma once
// An RGBA image in memory (or a coverage mask, one byte a pixel); the renderer uploads it to the
// GPU on first use and again whenever `version` changes.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/asset.h"
#include "engine/render/instance_tag.h"

namespace qv {

struct Texture : Asset {
    int width = 0;
    int height = 0;
    /// RGBA8 (one byte per pixel for a coverage mask), rows from the top.
    std::vector<uint8_t> pixels;
    /// 4: RGBA. 1: coverage only, drawn as white with the byte as its alpha (glyph atlases, a
    /// quarter of the memory).
    int channels = 4;
    bool linearFilter = true;
    bool repeat = false;
    /// Bump after changing `pixels` so the GPU copy is refreshed.
    uint32_t version = 0;
    /// Tells the GPU cache this texture from any other.
    InstanceTag tag;

    static std::shared_ptr<Texture> FromPixels(int width, int height, std::vector<uint8_t> rgba);
    /// A coverage mask of `width` x `height`, all clear.
    static std::shared_ptr<Texture> Coverage(int width, int height);
    /// A shared 1 x 1 white texture (untextured quads and meshes use it).
    static std::shared_ptr<Texture> White();
};

}  // namespace qv
