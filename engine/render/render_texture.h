#pragma once
// A texture a camera draws into (a portal shows the view through it). It has no CPU pixels: the
// renderer keeps the GPU image and any material can sample it like an ordinary texture.
#include <memory>

#include "engine/render/texture.h"

namespace qv {

struct RenderTexture : Texture {
    static std::shared_ptr<RenderTexture> Make(int width, int height) {
        auto t = std::make_shared<RenderTexture>();
        t->width = width;
        t->height = height;
        return t;
    }
};

}  // namespace qv
