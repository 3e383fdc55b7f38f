#pragma once
// The raw text of a ".json" or ".txt" resource.
#include <string>

#include "engine/core/asset.h"

namespace qv {

struct TextAsset : Asset {
    std::string text;
};

}  // namespace qv
