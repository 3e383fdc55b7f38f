// Feeds arbitrary bytes to the prefab and scene reader: object trees, components and their fields,
// references, nested prefab instances with overrides. Besides not crashing, whatever it builds must
// copy and write out.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/assets/asset_loaders.h"
#include "engine/assets/object_tree_writer.h"
#include "engine/assets/prefab.h"
#include "engine/assets/resources.h"
#include "engine/assets/scene_loader.h"
#include "engine/assets/text_asset.h"
#include "engine/core/log.h"
#include "engine/core/reflection_json.h"
#include "engine/core/scene.h"

namespace qv {
namespace {

enum class FuzzMode { Walk, Run };

// Used both as a single field and as list elements in FuzzGate, which puts object handles inside
// nested structs and inside lists of them.
struct FuzzStats {
    QV_STRUCT(FuzzStats)
    int hits = 0;
    std::vector<Handle<GameObject>> marks;
};
// The names given here are the keys used in the JSON text.
QV_REFLECT_STRUCT(FuzzStats) {
    t.Field("hits", &FuzzStats::hits).Field("marks", &FuzzStats::marks);
}

// A small component for handles to point at; the Row prefab also overrides its text.
class FuzzLabel : public Component {
    QV_COMPONENT(FuzzLabel)
public:
    std::string text = "label";
    Color color{1, 1, 1, 1};
};
QV_REFLECT(FuzzLabel) {
    t.Field("text", &FuzzLabel::text).Field("color", &FuzzLabel::color);
}

// Gathers many kinds of field in one component: numbers, an enum, vectors, handles to objects and
// components, nested lists, structs and an asset. A kind of value added to the reader is reached
// by this test only if a field here uses it.
class FuzzGate : public Component {
    QV_COMPONENT(FuzzGate)
public:
    float speed = 1;
    int count = 0;
    bool open = false;
    // One byte wide, so a number in the input can easily lie outside its range.
    uint8_t small = 0;
    FuzzMode mode = FuzzMode::Walk;
    Vec2 size{1, 1};
    Vec3 offset{0, 0, 0};
    Vec4 rect{0, 0, 1, 1};
    Quat turn{1, 0, 0, 0};
    std::string calculate;
    Handle<GameObject> target;
    Handle<Transform> anchor;
    Handle<FuzzLabel> label;
    Handle<Component> any;
    std::vector<Handle<GameObject>> parts;
    std::vector<std::vector<float>> grid;
    FuzzStats stats;
    std::vector<FuzzStats> history;
    std::shared_ptr<TextAsset> note;
};
// A member missing from this list is neither read nor written, so a new field of FuzzGate needs an
// entry here too.
QV_REFLECT(FuzzGate) {
    t.Field("speed", &FuzzGate::speed)
        .Field("count", &FuzzGate::count)
        .Field("open", &FuzzGate::open)
        .Field("small", &FuzzGate::small)
        .Field("mode", &FuzzGate::mode)
        .Field("size", &FuzzGate::size)
        .Field("offset", &FuzzGate::offset)
        .Field("rect", &FuzzGate::rect)
        .Field("turn", &FuzzGate::turn)
        .Field("calculate", &FuzzGate::calculate)
        .Field("target", &FuzzGate::target)
        .Field("anchor", &FuzzGate::anchor)
        .Field("label", &FuzzGate::label)
        .Field("any", &FuzzGate::any)
        .Field("parts", &FuzzGate::parts)
        .Field("grid", &FuzzGate::grid)
        .Field("stats", &FuzzGate::stats)
        .Field("history", &FuzzGate::history)
        .Field("note", &FuzzGate::note);
}

// A small assets folder the inputs can refer to: a gate prefab with references, a prefab nesting
// it, and a text asset.
struct FuzzAssets {
    // The process id keeps fuzzers running side by side out of each other's folders.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("qv_fuzz_prefab_" + std::to_string(::getpid()));
    ~FuzzAssets() {
        std::error_code ec;
        // The overload with an error code reports failure without throwing, which matters inside a
        // destructor.
        std::filesystem::remove_all(dir, ec);
    }
};

void MakeAssets() {
    // Static, so the folder lasts for all inputs and is removed when the process exits normally.
    static FuzzAssets assets;
    const auto& dir = assets.dir;
    std::filesystem::create_directories(dir / "Resources/Prefabs");
    std::filesystem::create_directories(dir / "Resources/Text");
    // Each stream is a temporary that closes at the end of its statement, so the file is complete
    // before anything loads it. "Label" refers to the child object, "Label#FuzzLabel" to the
    // component on it.
    std::ofstream(dir / "Resources/Prefabs/Gate.json") << R"({"name": "Gate", "components": [
        {"type": "FuzzGate", "target": "Label", "label": "Label#FuzzLabel", "parts": ["", "Label"]}],
        "children": [{"name": "Label", "components": [{"type": "FuzzLabel"}]}]})";
    // Nests the gate twice, once with an override and once unchanged.
    std::ofstream(dir / "Resources/Prefabs/Row.json") << R"({"name": "Row", "children": [
        {"prefab": "Prefabs/Gate", "name": "A", "overrides": {"Label#FuzzLabel": {"text": "+1"}}},
        {"prefab": "Prefabs/Gate", "name": "B"}]})";
    std::ofstream(dir / "Resources/Text/Note.txt") << "note";
    Resources::SetAssetsRoot(dir);
}

// Both component types must be registered before any text that names them is read. The result
// exists only to initialise a static.
bool Setup() {
    Log::SetSink([](LogLevel, std::string_view) {});
    TypeRegistry::Add<FuzzLabel>();
    TypeRegistry::Add<FuzzGate>();
    MakeAssets();
    return true;
}

}  // namespace
}  // namespace qv

// Tries the same text as a prefab and then as a scene, independently of each other; a rejected
// text is simply skipped.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = qv::Setup();
    (void)ready;
    std::string text(reinterpret_cast<const char*>(data), size);

    if (auto prefab = qv::BuildPrefabFromText("Prefabs/Fuzz", "Prefabs/Fuzz.json", text)) {
        // Writes out the copy rather than the original, so cloning and writing are both exercised.
        auto copy = qv::CloneDetached(prefab->root.get());
        (void)qv::WriteObjectTree(*copy, copy.get())
            .dump(-1, ' ', false, qv::Json::error_handler_t::replace);
    }

    // A new scene for each input, so no objects carry over from the last one.
    qv::Scene scene("Fuzz", 0);
    // Input strings may hold invalid UTF-8, on which dump throws by default; the replace handler
    // substitutes those bytes instead.
    if (qv::BuildSceneFromText(scene, "Scenes/Fuzz.json", text))
        for (qv::GameObject* root : scene.GetRootGameObjects())
            (void)qv::WriteObjectTree(*root, nullptr)
                .dump(-1, ' ', false, qv::Json::error_handler_t::replace);
    return 0;
}
