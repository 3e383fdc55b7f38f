/*
 * Loads the project constants from a data asset when they are first asked for, then hands out
 * references to one cached instance until the cache is reset.
 */
#include "game/core/game_const.h"

#include <memory>

#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "engine/core/reflection_json.h"

namespace game {

QV_REFLECT_STRUCT(GameConst) {
    t.Field("playerLayer", &GameConst::playerLayer)
        .Field("brokenLayer", &GameConst::brokenLayer)
        .Field("ragdollLayer", &GameConst::ragdollLayer)
        .Field("playertag", &GameConst::playertag)
        .Field("elementLayer", &GameConst::elementLayer);
}

namespace {
std::unique_ptr<GameConst>& Cached() {
    static std::unique_ptr<GameConst> data;
    return data;
}
}  // namespace

const GameConst& GameConst::Data() {
    auto& cached = Cached();
    if (!cached) {
        // The static initializer runs once, so a reload after ResetCache does not register the
        // type again.
        static const bool registered = [] {
            qv::Resources::RegisterDataAsset<GameConst>();
            return true;
        }();
        (void)registered;
        auto asset = qv::Resources::Load<qv::DataAsset<GameConst>>(kResourcePath);
        // Defaults are cached as well, so a missing asset is looked up and warned about once per
        // cache fill.
        cached = std::make_unique<GameConst>(asset ? asset->value : GameConst{});
        if (!asset) qv::Log::Warning("missing data asset \"", kResourcePath, "\"; using defaults");
    }
    return *cached;
}

// Destroys the instance, so references obtained earlier from Data must not be used afterwards.
void GameConst::ResetCache() {
    Cached().reset();
}

}  // namespace game
