#include "engine/assets/resources.h"

#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <unordered_map>

#include "engine/assets/asset_loaders.h"
#include "engine/assets/json_report.h"
#include "engine/core/log.h"
#include "engine/core/reflection_json.h"
#include "source_paths.h"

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
    std::filesystem::path root = QV_SOURCE_ASSETS_DIR;
    std::filesystem::path overlay;  // empty: none
    std::unordered_map<std::type_index, LoaderEntry> loaders;
    // None is cached too: a missing or broken resource is looked at (and reported) once.
    std::map<CacheKey, std::shared_ptr<Asset>> cache;
    std::set<CacheKey> loading;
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
    s.builtinsRegistered = true;
    RegisterAssetLoaders();
}

// Resource paths are relative, slash separated, with no empty, "." or ".." parts, so no path can
// reach outside the assets folder.
bool IsInsideAssets(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.back() == '/') return false;
    if (path.find('\\') != std::string_view::npos || path.find(':') != std::string_view::npos ||
        path.find('\0') != std::string_view::npos)
        return false;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string_view part =
            path.substr(start, slash == std::string_view::npos ? path.npos : slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

bool ReadWholeFile(const std::filesystem::path& file, std::string& out) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return false;
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    out = buffer.str();
    return true;
}

// The first file with one of the loader's endings, or an empty path.
std::filesystem::path FindFile(const State& s, const LoaderEntry& loader, std::string_view path) {
    std::error_code ec;
    if (!s.overlay.empty())
        for (auto& ext : loader.extensions) {
            auto file = s.overlay / "Resources" / (std::string(path) + ext);
            if (std::filesystem::is_regular_file(file, ec)) return file;
        }
    for (auto& ext : loader.extensions) {
        auto file = s.root / "Resources" / (std::string(path) + ext);
        if (std::filesystem::is_regular_file(file, ec)) return file;
    }
    return {};
}

}  // namespace

void Resources::SetAssetsRoot(std::filesystem::path root) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    s.root = std::move(root);
    s.cache.clear();
}

void Resources::SetOverlayRoot(std::filesystem::path overlay) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    s.overlay = std::move(overlay);
    s.cache.clear();
}

const std::filesystem::path& Resources::assetsRoot() {
    return S().root;
}

void Resources::RegisterLoader(std::type_index type, std::vector<std::string> extensions,
                               Loader loader) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    EnsureBuiltins(s);
    s.loaders[type] = LoaderEntry{std::move(extensions), std::move(loader)};
    std::erase_if(s.cache, [&](auto& entry) { return entry.first.first == type; });
}

std::shared_ptr<Asset> Resources::Load(std::type_index type, std::string_view path) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    EnsureBuiltins(s);
    CacheKey key{type, std::string(path)};
    if (auto it = s.cache.find(key); it != s.cache.end()) return it->second;
    if (path.empty()) return nullptr;
    if (!IsInsideAssets(path)) {
        Log::Error("resource path \"", path,
                   "\" is refused: it must stay inside the assets folder");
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
    if (s.loading.count(key)) {
        Log::Error("resource \"", path, "\" refers to itself while loading");
        return nullptr;
    }
    std::filesystem::path file = FindFile(s, loader->second, path);
    LoadRequest request{std::string(path), file, {}};
    if (file.empty() || !ReadWholeFile(file, request.bytes)) {
        s.cache[key] = nullptr;
        return nullptr;
    }
    // Copied: the loader may register or load other types while it runs.
    Loader load = loader->second.load;
    std::shared_ptr<Asset> asset;
    s.loading.insert(key);
    try {
        asset = load(request);
    } catch (const std::exception& e) {
        Log::Error(ResourceFileLabel(request.resourcePath, file.filename().string()), ": ",
                   e.what());
        asset = nullptr;
    }
    s.loading.erase(key);
    if (asset && asset->resourcePath.empty()) asset->resourcePath = std::string(path);
    s.cache[key] = asset;
    return asset;
}

bool Resources::Exists(std::type_index type, std::string_view path) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    EnsureBuiltins(s);
    if (!IsInsideAssets(path)) return false;
    auto loader = s.loaders.find(type);
    return loader != s.loaders.end() && !FindFile(s, loader->second, path).empty();
}

void Resources::ClearCache() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    // Moved out first: destroying a template may not re-enter the cache while it is cleared.
    auto old = std::move(s.cache);
    s.cache.clear();
    old.clear();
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
    if (!IsInsideAssets(relativePath)) {
        Log::Error("asset file \"", relativePath,
                   "\" is refused: it must stay inside the assets folder");
        return false;
    }
    std::filesystem::path file;
    {
        State& s = S();
        std::lock_guard lock(s.mutex);
        file = s.root / std::string(relativePath);
    }
    return ReadWholeFile(file, out);
}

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
            DataSlot slot = make();
            ReadContext ctx;
            ctx.file = label;
            ctx.loadAsset = [](const std::type_info& t, const std::string& p) {
                return Load(t, p);
            };
            ReadStructFields(fields, slot.fields, j, ctx);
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
