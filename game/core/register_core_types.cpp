#include "game/core/register_core_types.h"

#include "engine/core/reflection.h"
#include "game/core/asset_manager.h"
#include "game/core/button_effect.h"
#include "game/core/delay_processor.h"
#include "game/core/event_manager.h"
#include "game/core/profile.h"
#include "game/core/user_settings.h"

namespace game {

void RegisterCoreGameTypes() {
    qv::TypeRegistry::Add<AssetManager>();
    qv::TypeRegistry::Add<ButtonEffect>();
    qv::TypeRegistry::Add<DelayProcessor>();
    qv::TypeRegistry::Add<EventManager>();
    qv::TypeRegistry::Add<Profile>();
    qv::TypeRegistry::Add<UserSettings>();
}

}  // namespace game
