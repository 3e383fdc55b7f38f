// Feeds arbitrary bytes to the game as a level file and builds what the game builds from it: the
// object tree, the road with its parts and meshes, the elements placed along it, the scenery
// themes. Nothing may crash, hang or leak.
#include <unistd.h>

#include <cstdint>
#include <string>

#include "engine/app/engine_setup.h"
#include "engine/assets/asset_loaders.h"
#include "engine/assets/prefab.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/level/road.h"
#include "game/register_types.h"

namespace {
bool Setup() {
    qv::Log::SetSink([](qv::LogLevel, std::string_view) {});
    qv::RegisterEngineTypes();
    game::RegisterGameTypes();
    return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = Setup();
    (void)ready;
    std::string text(reinterpret_cast<const char*>(data), size);
    auto prefab = qv::BuildPrefabFromText("Levels/level999", "Levels/level999.json", text);
    if (!prefab || !prefab->root) return 0;
    qv::World world;
    qv::GameObject* gameplay = qv::GameObject::Create("Gameplay");
    qv::GameObject* level = qv::Instantiate(prefab->root.get(), gameplay->transform());
    // The road builds itself when it first runs; a few frames place what moves along it.
    for (int frame = 0; frame < 3; ++frame)
        world.Step(1.0 / 60.0);
    if (auto* road = level ? level->GetComponent<game::Road>() : nullptr) {
        (void)road->Length;
        road->RefreshEnvironment();
    }
    qv::Destroy(gameplay);
    world.Step(1.0 / 60.0);
    return 0;
}
