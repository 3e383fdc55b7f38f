#pragma once
// Resources loaded by path and cached. A resource path such as "Sounds/diamond" maps onto
// assets/Resources/Sounds/diamond.<ext>; each asset type registers how it loads and which file
// endings it reads. A missing resource loads as none without a message (callers say what they
// missed); a malformed one is reported once, naming the file and the place, and loads as none.
// Paths that leave the assets ("..", absolute) are refused with an error. Every file is read
// through AssetFiles, from the assets folder or the packed archive.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/asset.h"

namespace qv {

struct TypeInfo;

/// A data asset of a reflected struct that is not itself an Asset: Load<DataAsset<T>>(path)->value.
template <class T>
struct DataAsset : Asset {
    T value;
};

/// What a loader is handed: the resource path, the file found for it (relative to the assets root,
/// "Resources/Levels/level001.json") and the file's bytes.
struct LoadRequest {
    std::string resourcePath;
    std::filesystem::path file;
    std::string bytes;
};

class Resources {
public:
    /// The assets (Resources/ and Scenes/): a folder, or the packed zip archive when `root` is a
    /// file (see AssetFiles). Defaults to the source tree's assets folder. False, with the reason
    /// logged, when an archive cannot be opened.
    static bool SetAssetsRoot(const std::filesystem::path& root);
    static const std::filesystem::path& assetsRoot();
    /// A second assets folder whose Resources/ files win over the main ones (a designer trying a
    /// level, a test playing its own fixtures); empty for none.
    static void SetOverlayRoot(std::filesystem::path overlay);

    using Loader = std::function<std::shared_ptr<Asset>(const LoadRequest&)>;
    /// Registers how assets of `type` load; `extensions` are tried in order (".json", ".png").
    static void RegisterLoader(std::type_index type, std::vector<std::string> extensions,
                               Loader loader);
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
    /// Why the resource at `path` did not load although its file is there (the error it
    /// logged); empty when it loaded, or when there is no such file.
    static std::string LoadError(std::string_view path);
    static bool Exists(std::type_index type, std::string_view path);
    /// Drops every cached asset (the next Load reads the file again).
    static void ClearCache();
    /// Assets held in the cache now (missing ones included).
    static size_t cachedCount();
    /// Drops the cached asset of `type` at `path`, if any: the next Load reads its file again;
    /// whoever still holds it keeps it. For big assets used once in a while (a level).
    static void Unload(std::type_index type, std::string_view path);
    template <class T>
    static void Unload(std::string_view path) {
        Unload(typeid(T), path);
    }

    /// Reads a file below the assets root ("Scenes/build.json") through AssetFiles; false when
    /// absent.
    static bool ReadAssetFile(std::string_view relativePath, std::string& out);

    /// Registers a QV_STRUCT type as a data asset read from "<path>.json" by its reflected fields:
    /// unknown members warn (naming the file), missing ones keep their defaults. A struct deriving
    /// from Asset loads as itself (Load<ShopData>); any other as DataAsset<T>.
    template <class T>
    static void RegisterDataAsset() {
        if constexpr (std::is_base_of_v<Asset, T>) {
            RegisterDataLoader(typeid(T), T::StaticType(), [] {
                auto a = std::make_shared<T>();
                return DataSlot{a, static_cast<void*>(a.get())};
            });
        } else {
            RegisterDataLoader(typeid(DataAsset<T>), T::StaticType(), [] {
                auto a = std::make_shared<DataAsset<T>>();
                return DataSlot{a, static_cast<void*>(&a->value)};
            });
        }
    }

    /// A fresh data asset and the address of its reflected struct.
    struct DataSlot {
        std::shared_ptr<Asset> asset;
        void* fields;
    };
    static void RegisterDataLoader(std::type_index type, const TypeInfo& fields,
                                   std::function<DataSlot()> make);
};

}  // namespace qv
