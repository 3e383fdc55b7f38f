/*
 * Enters the subsystem's component classes in the engine's type registry, one call per class, from
 * a single function that keeps no state of its own. A component class added to this subsystem
 * needs its header included here and its own Add line.
 */
#include "game/ads/register_ads_types.h"

#include "engine/core/reflection.h"
#include "game/ads/banner.h"
#include "game/ads/count_down_manger.h"
#include "game/ads/debug_manager.h"
#include "game/ads/max_ads_manager.h"
#include "game/ads/quilm_ga_manager.h"
#include "game/ads/reward_ready.h"
#include "game/ads/rewarded_ads_button_self_check.h"
#include "game/ads/threaded_callback_manager.h"

namespace game {

void RegisterAdsTypes() {
    qv::TypeRegistry::Add<MAXAdsManager>();
    qv::TypeRegistry::Add<ThreadedCallbackManager>();
    qv::TypeRegistry::Add<QuilmGAManager>();
    qv::TypeRegistry::Add<RewardedAdsButtonSelfCheck>();
    qv::TypeRegistry::Add<RewardReady>();
    qv::TypeRegistry::Add<Banner>();
    qv::TypeRegistry::Add<CountDownManger>();
    qv::TypeRegistry::Add<DebugManager>();
}

}  // namespace game
