/*
 * Adds the core component classes to the engine's type registry, one call per class. The function
 * keeps no state and reads none, and it creates no component; it only tells the registry about the
 * classes.
 */
#include "game/core/register_core_types.h"

#include "engine/core/reflection.h"
#include "game/core/anti_double_click.h"
#include "game/core/asset_manager.h"
#include "game/core/button_effect.h"
#include "game/core/delay_processor.h"
#include "game/core/effect_manager.h"
#include "game/core/event_manager.h"
#include "game/core/force_on_start.h"
#include "game/core/loading_panel.h"
#include "game/core/loading_spinner.h"
#include "game/core/profile.h"
#include "game/core/scene_master.h"
#include "game/core/sound_manager.h"
#include "game/core/user_settings.h"

namespace game {

void RegisterCoreGameTypes() {
    // Add receives the class purely as a template argument, so a class added to this list also
    // needs its header included above.
    qv::TypeRegistry::Add<AntiDoubleClick>();
    qv::TypeRegistry::Add<AssetManager>();
    qv::TypeRegistry::Add<ButtonEffect>();
    qv::TypeRegistry::Add<DelayProcessor>();
    qv::TypeRegistry::Add<EffectManager>();
    qv::TypeRegistry::Add<EventManager>();
    qv::TypeRegistry::Add<ForceOnStart>();
    qv::TypeRegistry::Add<LoadingPanel>();
    qv::TypeRegistry::Add<LoadingSpinner>();
    qv::TypeRegistry::Add<Profile>();
    qv::TypeRegistry::Add<SceneMaster>();
    qv::TypeRegistry::Add<SoundManager>();
    qv::TypeRegistry::Add<UserSettings>();
}

}  // namespace game
