#include "game/core/common_tools.h"

#include <ctime>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"

namespace game {

qv::GameObject* CommonTools::FindSceneRoot(std::string_view name) {
    if (!qv::World::Current()) return nullptr;
    qv::Scene* scene = qv::SceneManager::GetActiveScene();
    if (!scene) return nullptr;
    for (qv::GameObject* root : scene->GetRootGameObjects())
        if (root->name == name) return root;
    return nullptr;
}

DateTime CommonTools::LocalEpoch() {
    // The zone's offset at the epoch itself, as the device's zone rules give it.
    std::time_t zero = 0;
    std::tm local{};
    localtime_r(&zero, &local);
    return DateTime::FromParts(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                               local.tm_min, local.tm_sec);
}

int64_t CommonTools::ConvertTimeStamp(const DateTime& time) {
    // Integer division truncates toward zero, as the stamp asks.
    return (time.micros() - LocalEpoch().micros()) / DateTime::kMicrosPerSecond;
}

int64_t CommonTools::DefaultTimeStamp() {
    return ConvertTimeStamp(LocalEpoch());
}

}  // namespace game
