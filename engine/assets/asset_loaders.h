#pragma once
// The loaders of the engine's own asset types (Prefab, TextAsset). Resources registers them on its
// first use; calling this again re-registers them, which is harmless.
#include <memory>
#include <string>

namespace qv {

struct Prefab;

void RegisterAssetLoaders();

/// Builds a prefab from JSON text as the loader does, messages naming `fileLabel`; none when the
/// text is malformed or its root cannot be built. For the loader itself, tools and the fuzzer.
std::shared_ptr<Prefab> BuildPrefabFromText(const std::string& resourcePath,
                                            const std::string& fileLabel, const std::string& text);

}  // namespace qv
