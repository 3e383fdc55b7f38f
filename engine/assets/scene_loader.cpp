/*
 * Builds scenes from JSON files and dumps the loaded ones back to JSON. InstallSceneLoader
 * registers BuildSceneFromFile as the SceneManager's builder and hands over the list of scene
 * names. File and text loads meet in BuildSceneFromJson, which has ObjectTreeReader build all
 * roots, connects their references, logs the problems and only then gives the roots to the scene.
 * Only file loads use the cache of parsed files.
 */
#include "engine/assets/scene_loader.h"

#include <nlohmann/json.hpp>
#include <unordered_map>

#include "engine/assets/json_report.h"
#include "engine/assets/object_tree_reader.h"
#include "engine/assets/object_tree_writer.h"
#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"

namespace qv {
namespace {

// A scene's objects are built anew on every load (a level change rebuilds the play scene and
// the three loaded beside it), but its file rarely changes: the parsed file is kept, keyed by
// the file's own text, so a load reads the file and parses it only when the text differs.
struct ParsedScene {
    std::string text;
    Json json;
};

std::unordered_map<std::string, ParsedScene>& ParsedScenes() {
    // A reference to an entry stays valid when others are added, as an unordered_map does not move
    // its elements on rehashing.
    static std::unordered_map<std::string, ParsedScene> parsed;
    return parsed;
}

bool BuildSceneFromJson(Scene& scene, const std::string& file, const Json& j) {
    // `list` may be dereferenced only after both the object test and the end test have passed, so
    // their order matters.
    auto list = j.is_object() ? j.find("roots") : j.end();
    if (!j.is_object() || list == j.end() || !list->is_array()) {
        Log::Error(file, ": expected {\"roots\": [object, ...]}");
        return false;
    }
    // Built apart from the scene and added whole, so nothing wakes up before activation.
    ObjectTreeReader reader(file);
    std::vector<std::unique_ptr<GameObject>> roots;
    // A root that cannot be built is left out and the scene still loads. The pointer uses the JSON
    // index, not the position in `roots`, so it stays right after a gap.
    for (size_t i = 0; i < list->size(); ++i)
        if (auto root = reader.ReadObject((*list)[i], "/roots/" + std::to_string(i)))
            roots.push_back(std::move(root));
    std::vector<GameObject*> raw;
    for (auto& r : roots)
        raw.push_back(r.get());
    // Needs all roots at once, since an object may refer to a root that comes later in the file.
    reader.ResolveReferences(raw, true);
    reader.Flush();
    for (auto& r : roots)
        scene.AddRoot(std::move(r));
    return true;
}

}  // namespace

bool InstallSceneLoader() {
    // Done before the list is read, so the builder stays installed even when this function returns
    // false.
    SceneManager::SetSceneBuilder(BuildSceneFromFile);
    const std::string file = "Scenes/build.json";
    std::string text;
    if (!Resources::ReadAssetFile(file, text)) {
        Log::Error(file, ": the scene build list is missing");
        return false;
    }
    Json j;
    if (!ParseJsonReported(text, file, j)) return false;
    auto scenes = j.is_object() ? j.find("scenes") : j.end();
    if (!j.is_object() || scenes == j.end() || !scenes->is_array()) {
        Log::Error(file, ": expected {\"scenes\": [\"Boot\", ...]}");
        return false;
    }
    std::vector<std::string> names;
    // One bad entry rejects the whole list; SetBuildList is reached only with complete, non-empty
    // names.
    for (size_t i = 0; i < scenes->size(); ++i) {
        const Json& name = (*scenes)[i];
        if (!name.is_string() || name.get_ref<const std::string&>().empty()) {
            Log::Error(file, ": /scenes/", i, ": expected a scene name");
            return false;
        }
        names.push_back(name.get<std::string>());
    }
    SceneManager::SetBuildList(std::move(names));
    return true;
}

bool BuildSceneFromFile(Scene& scene) {
    const std::string file = "Scenes/" + scene.name() + ".json";
    std::string text;
    if (!Resources::ReadAssetFile(file, text)) {
        Log::Error(file, ": the scene file is missing");
        return false;
    }
    ParsedScene& parsed = ParsedScenes()[file];
    if (parsed.text != text || parsed.json.is_discarded()) {
        // The entry is invalidated before parsing. If the parse fails, the discarded marker makes
        // the next load parse again instead of taking the cleared entry for a match.
        parsed.text.clear();
        parsed.json = Json(Json::value_t::discarded);
        Json j;
        if (!ParseJsonReported(text, file, j)) return false;
        parsed.text = std::move(text);
        parsed.json = std::move(j);
    }
    return BuildSceneFromJson(scene, file, parsed.json);
}

// Parses anew on each call; `file` only labels the messages and nothing is read from disk.
bool BuildSceneFromText(Scene& scene, const std::string& file, const std::string& text) {
    Json j;
    if (!ParseJsonReported(text, file, j)) return false;
    return BuildSceneFromJson(scene, file, j);
}

Json DumpScenes() {
    Json scenes = Json::array();
    if (World* world = World::Current()) {
        std::vector<Scene*> list = SceneManager::loadedScenes();
        // The persistent scene is added by hand so that its objects appear in the dump, after the
        // loaded scenes. With no world the result is an empty "scenes" array.
        list.push_back(world->persistentScene());
        for (Scene* s : list) {
            Json sj = Json::object();
            sj["name"] = s->name();
            sj["buildIndex"] = s->buildIndex();
            Json roots = Json::array();
            for (GameObject* r : s->GetRootGameObjects())
                roots.push_back(WriteObjectTree(*r, nullptr));
            sj["roots"] = std::move(roots);
            scenes.push_back(std::move(sj));
        }
    }
    Json out = Json::object();
    out["scenes"] = std::move(scenes);
    return out;
}

std::string DumpScenesText() {
    // With the replace handler, invalid UTF-8 in a string becomes the replacement character; the
    // default handler would throw and lose the whole dump.
    return DumpScenes().dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace qv
