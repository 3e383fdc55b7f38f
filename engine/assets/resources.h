#pragma once
// Resources loaded by path and cached. A resource path such as "Sounds/diamond" maps onto
// assets/Resources/Sounds/diamond.<ext>; each asset type registers how it loads and which file
// endings it reads. A missing or malformed resource is reported once and loads as none.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/asset.h"

namespace qv {

/// What a loader is handed: the resource path, the file found for it and the file's bytes.
struct LoadRequest {
    std::string resourcePath;
    std::filesystem::path file;
    std::string bytes;
};

class Resources {
public:
    /// The assets folder (holding Resources/ and Scenes/). Defaults to the source tree's assets.
    static void SetAssetsRoot(std::filesystem::path root);
    static const std::filesystem::path& assetsRoot();

    using Loader = std::function<std::shared_ptr<Asset>(const LoadRequest&)>;
    /// Registers how assets of `type` load; `extensions` are tried in order (".json", ".png").
    static void RegisterLoader(std::type_index type, std::vector<std::string> extensions, Loader loader);
    template <class T>
    static void RegisterLoader(std::vector<std::string> extensions,
                               std::function<std::shared_ptr<T>(const LoadRequest&)> load) {
        RegisterLoader(typeid(T), std::move(extensions),
                       [load](const LoadRequest& r) -> std::shared_ptr<Asset> { return load(r); });
    }

    /// The cached asset of `type` at `path`, loading it on first use; none when missing.
    static std::shared_ptr<Asset> Load(std::type_index type, std::string_view path);
    template <class T>
    static std::shared_ptr<T> Load(std::string_view path) {
        return std::dynamic_pointer_cast<T>(Load(typeid(T), path));
    }
    /// True when a file exists for `path` with one of the type's endings.
    static bool Exists(std::type_index type, std::string_view path);
    /// Drops every cached asset (the next Load reads the file again).
    static void ClearCache();

    /// Reads a file below the assets root ("Scenes/build.json"); false when absent.
    static bool ReadAssetFile(std::string_view relativePath, std::string& out);
};

}  // namespace qv
