/*
 * Turns loaded bytes into engine assets: JSON text becomes a prefab's object tree, while a text
 * asset keeps the bytes unparsed. The prefab loader only works out a label for messages and passes
 * the text to the public builder. Registration lists ".json" under both asset types.
 */
#include "engine/assets/asset_loaders.h"

#include <nlohmann/json.hpp>

#include "engine/assets/json_report.h"
#include "engine/assets/object_tree_reader.h"
#include "engine/assets/prefab.h"
#include "engine/assets/resources.h"
#include "engine/assets/text_asset.h"

namespace qv {
namespace {

std::shared_ptr<Prefab> LoadPrefab(const LoadRequest& r) {
    return BuildPrefabFromText(
        r.resourcePath, ResourceFileLabel(r.resourcePath, r.file.filename().string()), r.bytes);
}

std::shared_ptr<TextAsset> LoadText(const LoadRequest& r) {
    auto text = std::make_shared<TextAsset>();
    text->text = r.bytes;
    return text;
}

}  // namespace

std::shared_ptr<Prefab> BuildPrefabFromText(const std::string& resourcePath,
                                            const std::string& fileLabel, const std::string& text) {
    Json j;
    if (!ParseJsonReported(text, fileLabel, j)) return nullptr;
    PrefabLoadScope loading(resourcePath);
    ObjectTreeReader reader(fileLabel);
    auto root = reader.ReadObject(j, "");
    // Needs the tree ReadObject returned, so a root that failed to build skips it.
    if (root) reader.ResolveReferences({root.get()}, false);
    // Flushed before the null check, so a failed root goes through it too.
    reader.Flush();
    if (!root) return nullptr;
    auto prefab = std::make_shared<Prefab>();
    prefab->root = std::move(root);
    return prefab;
}

void RegisterAssetLoaders() {
    Resources::RegisterLoader<Prefab>({".json"}, LoadPrefab);
    Resources::RegisterLoader<TextAsset>({".json", ".txt"}, LoadText);
}

}  // namespace qv
