/*
 * Fills the engine's type registry with the game's component classes, by calling the registration
 * function of each area in turn and then adding four classes directly. It keeps no state of its
 * own.
 */
#include "game/register_types.h"

#include "engine/core/reflection.h"
#include "game/ads/register_ads_types.h"
#include "game/bot/level_bot.h"
#include "game/check/live_reload.h"
#include "game/city/register_city_types.h"
#include "game/core/dont_destroy.h"
#include "game/core/game_init.h"
#include "game/core/game_manager.h"
#include "game/core/loading_progress.h"
#include "game/core/register_core_types.h"
#include "game/level/register_level_types.h"
#include "game/run/finish/register_road_types.h"
#include "game/run/register_run_types.h"
#include "game/run/result/register_result_types.h"
#include "game/shop/register_shop_types.h"
#include "game/tasks/register_task_types.h"
#include "game/ui/register_ui_types.h"

namespace game {

void RegisterGameTypes() {
    RegisterCoreGameTypes();
    RegisterAdsTypes();
    RegisterTaskTypes();
    RegisterLevelTypes();
    RegisterRunTypes();
    RegisterResultTypes();
    RegisterCityTypes();
    RegisterRoadTypes();
    RegisterShopTypes();
    RegisterUiTypes();
    RegisterBotTypes();
    RegisterLiveReloadTypes();
    // These calls name the classes themselves, so their own headers are included above; the group
    // functions need only their declarations.
    qv::TypeRegistry::Add<GameInit>();
    qv::TypeRegistry::Add<LoadingProgress>();
    qv::TypeRegistry::Add<GameManager>();
    qv::TypeRegistry::Add<DontDestroy>();
}

}  // namespace game
