#pragma once
// Base of everything loaded from a resource path (materials, sprites, clips, prefabs, data).
#include <string>

namespace qv {

struct Asset {
    virtual ~Asset() = default;
    /// The path it was loaded by ("Sounds/diamond"); empty for assets made at run time.
    std::string resourcePath;
};

}  // namespace qv
