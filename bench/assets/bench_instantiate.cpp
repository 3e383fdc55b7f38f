// Copying and loading a large prefab: 2,000 objects, each with a few components, half of whose
// fields are references to other objects of the tree.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/assets/prefab.h"
#include "engine/assets/resources.h"
#include "engine/core/reflection_json.h"
#include "engine/core/world.h"

namespace qv {
namespace {

// Times two costs of a big prefab separately: copying one that is already loaded, and loading it
// from disk with the cache emptied. MakeTree describes the object tree as JSON, with references
// written as path strings. BigPrefabFolder registers the component types and writes that JSON to
// disk. Folder does this on its first call, so both benchmarks call it before they load anything,
// and the files stay until the program exits.
class BenchMover : public Component {
    QV_COMPONENT(BenchMover)
public:
    float speed = 1;
    Vec3 axis{0, 1, 0};
    std::string label;
};
QV_REFLECT(BenchMover) {
    t.Field("speed", &BenchMover::speed)
        .Field("axis", &BenchMover::axis)
        .Field("label", &BenchMover::label);
}

class BenchLink : public Component {
    QV_COMPONENT(BenchLink)
public:
    Handle<GameObject> target;
    Handle<BenchMover> mover;
    std::vector<Handle<GameObject>> extra;
};
QV_REFLECT(BenchLink) {
    t.Field("target", &BenchLink::target)
        .Field("mover", &BenchLink::mover)
        .Field("extra", &BenchLink::extra);
}

class BenchScore : public Component {
    QV_COMPONENT(BenchScore)
public:
    int points = 10;
    Color tint{1, 1, 1, 1};
};
QV_REFLECT(BenchScore) {
    t.Field("points", &BenchScore::points).Field("tint", &BenchScore::tint);
}

constexpr int kObjects = 2000;
constexpr int kFanOut = 8;

// A breadth-first tree of kObjects objects; every object links to its parent (the root to itself).
Json MakeTree() {
    struct Node {
        Json* json;
        std::string path;
    };
    Json root;
    std::vector<Node> queue{{&root, ""}};
    int made = 1;
    root["name"] = "Root";
    for (size_t head = 0; head < queue.size(); ++head) {
        // A copy, not a reference: the push_back below can reallocate the queue while this node's
        // path is still being read.
        Node node = queue[head];
        Json& j = *node.json;
        j["position"] = Json::array({float(head % 7), 0.5f, float(head % 5)});
        j["components"] = Json::array();
        j["components"].push_back(
            {{"type", "BenchMover"}, {"speed", 2.5}, {"label", "m" + std::to_string(head)}});
        // Cuts the path at its last slash: "N1/N9" gives "N1", while "N1" and the root's own empty
        // path have no slash and give the empty path, which is the root.
        std::string parentPath = node.path.substr(
            0, node.path.rfind('/') == std::string::npos ? 0 : node.path.rfind('/'));
        j["components"].push_back({{"type", "BenchLink"},
                                   {"target", parentPath},
                                   {"mover", parentPath + "#BenchMover"},
                                   {"extra", Json::array({node.path, ""})}});
        if (head % 2 == 0)
            j["components"].push_back({{"type", "BenchScore"}, {"points", int(head)}});
        j["children"] = Json::array();
        // made starts at 1 for the root and also numbers the names: the root gets N1 to N8, N1
        // gets N9 to N16, and adding stops after N1999.
        for (int c = 0; c < kFanOut && made < kObjects; ++c, ++made) {
            std::string name = "N" + std::to_string(made);
            j["children"].push_back({{"name", name}});
        }
        // Child addresses are taken only once the array is complete, since another push_back to it
        // could move the elements and leave the queued pointers dangling.
        for (auto& child : j["children"]) {
            std::string path = node.path.empty()
                                   ? child["name"].get<std::string>()
                                   : node.path + "/" + child["name"].get<std::string>();
            queue.push_back({&child, path});
        }
    }
    return root;
}

// Writes the tree once into a temporary assets folder and points Resources at it.
struct BigPrefabFolder {
    std::filesystem::path dir;
    BigPrefabFolder() {
        TypeRegistry::Add<BenchMover>();
        TypeRegistry::Add<BenchLink>();
        TypeRegistry::Add<BenchScore>();
        // The process id keeps benchmark processes running at the same time out of each other's
        // folder.
        dir = std::filesystem::temp_directory_path() /
              ("qv_bench_assets_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "Resources/Prefabs");
        // The stream is a temporary, so the file is flushed and closed when this statement ends,
        // before a benchmark loads it.
        std::ofstream(dir / "Resources/Prefabs/Big.json") << MakeTree().dump();
        Resources::SetAssetsRoot(dir);
    }
    ~BigPrefabFolder() { std::filesystem::remove_all(dir); }
};

BigPrefabFolder& Folder() {
    static BigPrefabFolder folder;
    return folder;
}

void BM_InstantiatePrefab2000(benchmark::State& state) {
    Folder();
    World world;
    auto prefab = Resources::Load<Prefab>("Prefabs/Big");
    if (!prefab) {
        state.SkipWithError("the prefab did not load");
        return;
    }
    for (auto _ : state) {
        GameObject* copy = Instantiate(prefab->root.get());
        benchmark::DoNotOptimize(copy);
        // Destroying the copy is left out of the time, but done in each iteration so that copies
        // don't pile up in the world.
        state.PauseTiming();
        DestroyImmediate(copy);
        state.ResumeTiming();
    }
    state.counters["objects"] = kObjects;
}
BENCHMARK(BM_InstantiatePrefab2000)->Unit(benchmark::kMillisecond);

void BM_LoadPrefab2000(benchmark::State& state) {
    Folder();
    for (auto _ : state) {
        state.PauseTiming();
        // Emptied before each load, untimed, so that every iteration measures reading and parsing
        // rather than a cache hit.
        Resources::ClearCache();
        state.ResumeTiming();
        auto prefab = Resources::Load<Prefab>("Prefabs/Big");
        benchmark::DoNotOptimize(prefab.get());
    }
    Resources::ClearCache();
}
BENCHMARK(BM_LoadPrefab2000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qv
