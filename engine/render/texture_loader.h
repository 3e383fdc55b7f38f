#pragma once
// PNG (and any other format stb_image reads) to an RGBA texture.
#include <memory>
#include <string>

#include "engine/render/texture.h"

namespace qv {

/// None, with a message naming `file`, when the bytes are not an image.
std::shared_ptr<Texture> DecodePng(const std::string& bytes, const std::string& file);

}  // namespace qv
