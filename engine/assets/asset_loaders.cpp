#include "engine/assets/asset_loaders.h"

#include "engine/assets/json_report.h"
#include "engine/assets/object_tree_reader.h"
#include "engine/assets/prefab.h"
#include "engine/assets/resources.h"
#include "engine/assets/text_asset.h"

namespace qv {
namespace {

std::shared_ptr<Prefab> LoadPrefab(const LoadRequest& r) {
    std::string label = ResourceFileLabel(r.resourcePath, r.file.filename().string());
    Json j;
    if (!ParseJsonReported(r.bytes, label, j)) return nullptr;
    PrefabLoadScope loading(r.resourcePath);
    ObjectTreeReader reader(label);
    auto root = reader.ReadObject(j, "");
    if (root) reader.ResolveReferences({root.get()}, false);
    reader.Flush();
    if (!root) return nullptr;
    auto prefab = std::make_shared<Prefab>();
    prefab->root = std::move(root);
    return prefab;
}

std::shared_ptr<TextAsset> LoadText(const LoadRequest& r) {
    auto text = std::make_shared<TextAsset>();
    text->text = r.bytes;
    return text;
}

}  // namespace

void RegisterAssetLoaders() {
    Resources::RegisterLoader<Prefab>({".json"}, LoadPrefab);
    Resources::RegisterLoader<TextAsset>({".json", ".txt"}, LoadText);
}

}  // namespace qv
