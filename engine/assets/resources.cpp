/*
 * Finds, loads and caches assets by type and path. Load answers from the cache if it can;
 * otherwise it picks the type's loader, tries its endings through AssetFiles, hands over the bytes
 * and caches the result, failures included. Loaders, cache and error texts live in one State
 * behind a recursive mutex that stays locked while a loader runs, so nested loads work only on the
 * same thread. Changing the root, the overlay or a loader drops the cached results it could
 * affect.
 */
#include "engine/assets/resources.h"

#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <unordered_map>

#include "engine/assets/asset_files.h"
#include "engine/assets/asset_loaders.h"
#include "engine/assets/json_report.h"
#include "engine/core/log.h"
#include "engine/core/reflection_json.h"

namespace qv {
namespace {

struct LoaderEntry {
    std::vector<std::string> extensions;
    Resources::Loader load;
};

using CacheKey = std::pair<std::type_index, std::string>;

struct State {
    // Recursive: a loader may load what it refers to (a prefab its nested prefabs).
    std::recursive_mutex mutex;
    std::unordered_map<std::type_index, LoaderEntry> loaders;
    // None is cached too: a missing or broken resource is looked at (and reported) once.
    std::map<CacheKey, std::shared_ptr<Asset>> cache;
    // Keys whose loader is running now. The mutex is held during a load, so they all belong to one
    // chain of nested loads.
    std::set<CacheKey> loading;
    // Why a resource whose file is there did not load, by path.
    std::map<std::string, std::string, std::less<>> loadErrors;
    bool builtinsRegistered = false;
};

// Never destroyed: cached prefab templates hold engine objects, which must not outlive the
// object registry during static teardown.
State& S() {
    static State* state = new State;
    return *state;
}

void EnsureBuiltins(State& s) {
    if (s.builtinsRegistered) return;
    // Set before the call, because RegisterLoader comes back to EnsureBuiltins; with the flag
    // still false that would recurse without end.
    s.builtinsRegistered = true;
    RegisterAssetLoaders();
}

// The file found for a resource path, relative to the assets root: the first of the loader's
// endings that exists (the overlay's files first), or empty.
std::string FindFile(const LoaderEntry& loader, std::string_view path) {
    for (auto& ext : loader.extensions) {
        std::string file = "Resources/" + std::string(path) + ext;
        if (AssetFiles::Exists(file)) return file;
    }
    return {};
}

}  // namespace

bool Resources::SetAssetsRoot(const std::filesystem::path& root) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    if (!AssetFiles::Mount(root)) return false;
    // Reached only when the mount succeeded; after a failure the cached assets stay.
    s.cache.clear();
    return true;
}

void Resources::SetOverlayRoot(std::filesystem::path overlay) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    AssetFiles::SetOverlay(std::move(overlay));
    s.cache.clear();
}

const std::filesystem::path& Resources::assetsRoot() {
    return AssetFiles::mounted();
}

void Resources::RegisterLoader(std::type_index type, std::vector<std::string> extensions,
                               Loader loader) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    // The built-in loaders go in first, so that one registered here for the same type replaces
    // theirs instead of being overwritten by them later.
    EnsureBuiltins(s);
    s.loaders[type] = LoaderEntry{std::move(extensions), std::move(loader)};
    // Results of the former loader are stale now, and so is a none cached because the type had no
    // loader.
    std::erase_if(s.cache, [&](auto& entry) { return entry.first.first == type; });
}

std::shared_ptr<Asset> Resources::Load(std::type_index type, std::string_view path) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    EnsureBuiltins(s);
    CacheKey key{type, std::string(path)};
    if (auto it = s.cache.find(key); it != s.cache.end()) return it->second;
    // An empty path means no asset: no message and no cache entry.
    if (path.empty()) return nullptr;
    if (!AssetFiles::IsSafePath(path)) {
        Log::Error("resource path \"", path,
                   "\" is refused: it must stay inside the assets folder");
        // Caching the refusal keeps the error from being logged again on each request.
        s.cache[key] = nullptr;
        return nullptr;
    }
    auto loader = s.loaders.find(type);
    if (loader == s.loaders.end()) {
        Log::Error("no loader is registered for the asset type of \"", path, "\" (", type.name(),
                   ")");
        s.cache[key] = nullptr;
        return nullptr;
    }
    // Not cached, unlike the other failures: the outer load of the same key is still running and
    // will store the real result.
    if (s.loading.count(key)) {
        Log::Error("resource \"", path, "\" refers to itself while loading");
        return nullptr;
    }
    std::string file = FindFile(loader->second, path);
    LoadRequest request{std::string(path), file, {}};
    if (file.empty() || !AssetFiles::Read(file, request.bytes)) {
        s.cache[key] = nullptr;
        return nullptr;
    }
    // Copied: the loader may register or load other types while it runs.
    Loader load = loader->second.load;
    std::shared_ptr<Asset> asset;
    s.loading.insert(key);
    // Tells whether the loader explained its own failure. If the count went from 3 to 4, the last
    // logged error becomes the load error; if it is unchanged, a text such as "level001.json does
    // not read" is used.
    const long errorsBefore = Log::ErrorCount();
    // A std::exception from a loader becomes a logged error and a none, so the loading mark is
    // still removed and the failure is cached like any other.
    try {
        asset = load(request);
    } catch (const std::exception& e) {
        Log::Error(ResourceFileLabel(request.resourcePath, request.file.filename().string()), ": ",
                   e.what());
        asset = nullptr;
    }
    s.loading.erase(key);
    if (!asset)
        s.loadErrors[std::string(path)] = Log::ErrorCount() != errorsBefore
                                              ? Log::LastError()
                                              : request.file.filename().string() + " does not read";
    else
        s.loadErrors.erase(std::string(path));
    // A path that the loader has set itself is kept.
    if (asset && asset->resourcePath.empty()) asset->resourcePath = std::string(path);
    s.cache[key] = asset;
    return asset;
}

std::string Resources::LoadError(std::string_view path) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    // The map's transparent comparison lets a string_view be looked up without building a string.
    auto it = s.loadErrors.find(path);
    return it == s.loadErrors.end() ? std::string() : it->second;
}

// Looks only for a file, not at the cache or the content, so true does not promise that Load
// succeeds.
bool Resources::Exists(std::type_index type, std::string_view path) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    EnsureBuiltins(s);
    if (!AssetFiles::IsSafePath(path)) return false;
    auto loader = s.loaders.find(type);
    return loader != s.loaders.end() && !FindFile(loader->second, path).empty();
}

void Resources::ClearCache() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    // Moved out first: destroying a template may not re-enter the cache while it is cleared.
    auto old = std::move(s.cache);
    // A moved-from map is valid but not guaranteed to be empty.
    s.cache.clear();
    s.loadErrors.clear();
    old.clear();
}

size_t Resources::cachedCount() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    return s.cache.size();
}

void Resources::Unload(std::type_index type, std::string_view path) {
    State& s = S();
    std::shared_ptr<Asset> dropped;  // destroyed outside the lock: a template may hold others
    {
        std::lock_guard lock(s.mutex);
        auto it = s.cache.find(CacheKey{type, std::string(path)});
        if (it == s.cache.end()) return;
        dropped = std::move(it->second);
        s.cache.erase(it);
    }
}

bool Resources::ReadAssetFile(std::string_view relativePath, std::string& out) {
    return AssetFiles::Read(relativePath, out);
}

// The loader keeps `fields` by reference and stays registered, so the TypeInfo must live as long
// as the loader does; `make` is copied.
void Resources::RegisterDataLoader(std::type_index type, const TypeInfo& fields,
                                   std::function<DataSlot()> make) {
    RegisterLoader(
        type, {".json"}, [&fields, make](const LoadRequest& r) -> std::shared_ptr<Asset> {
            std::string label = ResourceFileLabel(r.resourcePath, r.file.filename().string());
            Json j;
            if (!ParseJsonReported(r.bytes, label, j)) return nullptr;
            if (!j.is_object()) {
                Log::Error(label, ": a data asset is a JSON object of ", fields.name, " fields");
                return nullptr;
            }
            // `fields` points into the object that `asset` owns, so filling the one fills the
            // other.
            DataSlot slot = make();
            ReadContext ctx;
            ctx.file = label;
            ctx.loadAsset = [](const std::type_info& t, const std::string& p) {
                return Load(t, p);
            };
            ReadStructFields(fields, slot.fields, j, ctx);
            // The struct's fields are read by their own names, so members that match none of them
            // have to be searched for separately.
            for (auto& [member, value] : j.items())
                if (!fields.FindField(member)) {
                    auto scope = ctx.Enter(member);
                    ctx.Error("unknown field of " + fields.name);
                }
            std::set<std::string> said;
            for (auto& e : ctx.errors)
                if (said.insert(e).second) Log::Warning(e);
            return slot.asset;
        });
}

}  // namespace qv
