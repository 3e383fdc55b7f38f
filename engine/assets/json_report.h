#pragma once
// Parsing authored JSON with one clear message when it is malformed. Internal to the loaders.
#include <string>

#include "engine/core/reflection.h"

namespace qv {

/// Parses `text` into `out`. Malformed text is logged once as an error naming `fileLabel`, the
/// line, column and byte where parsing stopped, and false is returned.
bool ParseJsonReported(const std::string& text, const std::string& fileLabel, Json& out);

/// "Prefabs/Gate.json" for the resource "Prefabs/Gate" read from a file ending in ".json".
std::string ResourceFileLabel(const std::string& resourcePath, const std::string& fileName);

}  // namespace qv
