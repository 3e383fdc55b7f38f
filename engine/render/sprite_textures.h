#pragma once
// Soft round sprites made in code: the particle dot and the blob shadow.
#include <memory>

#include "engine/render/texture.h"

namespace qv {

class SpriteTextures {
public:
    /// White with alpha falling off smoothly from the centre (particles).
    static std::shared_ptr<Texture> SoftDot();
    /// White with a flat core and a wide soft rim (blob shadows).
    static std::shared_ptr<Texture> Shadow();
};

}  // namespace qv
