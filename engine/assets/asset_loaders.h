#pragma once
// The loaders of the engine's own asset types (Prefab, TextAsset). Resources registers them on its
// first use; calling this again re-registers them, which is harmless.
namespace qv {

void RegisterAssetLoaders();

}  // namespace qv
