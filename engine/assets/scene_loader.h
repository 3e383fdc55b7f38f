#pragma once
// Scenes from assets/Scenes: the build list, the builder that fills a scene from its file, and a
// dump of what is loaded.
#include <string>

#include "engine/core/reflection.h"

namespace qv {

class Scene;

/// Reads Scenes/build.json ({"scenes": ["Boot", ...]}, index 0 boots) into the scene manager's
/// build list and makes scene loads build Scenes/<name>.json. False (reported) when the build
/// list is missing or malformed; the builder is installed either way.
bool InstallSceneLoader();

/// Fills `scene` with the roots of Scenes/<name>.json, built detached and added only when
/// complete. False (reported) when the file is missing or malformed; the scene then stays empty.
bool BuildSceneFromFile(Scene& scene);

/// The same from JSON text, messages naming `fileLabel` (for tools and the fuzzer).
bool BuildSceneFromText(Scene& scene, const std::string& fileLabel, const std::string& text);

/// Every loaded scene and the persistent one: {"scenes": [{"name", "buildIndex", "roots"}]}, the
/// roots in the object-tree format with every reflected field.
Json DumpScenes();
std::string DumpScenesText();

}  // namespace qv
