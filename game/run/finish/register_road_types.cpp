/*
 * Adds the road's component classes to the engine's type registry, one call per class, in a single
 * pass that keeps no state of its own. The calls pass nothing to one another, and no result of
 * theirs is used here. The list only names classes: fields are described next to the class, as in
 * the QV_REFLECT blocks of the gates, so a new road component needs a line here as well as its own
 * description.
 */
#include "game/run/finish/register_road_types.h"

#include "engine/core/reflection.h"
#include "game/city/city_env_control.h"
#include "game/run/finish/boss_animator.h"
#include "game/run/finish/finish_line.h"
#include "game/run/gates/expression_gate.h"
#include "game/run/gates/trans_gate.h"
#include "game/run/gates/transmuter.h"
#include "game/run/obstacles/barrier.h"
#include "game/run/obstacles/bomb.h"
#include "game/run/obstacles/color_bar.h"
#include "game/run/obstacles/cutter.h"
#include "game/run/obstacles/kicker.h"
#include "game/run/obstacles/scaler.h"
#include "game/run/obstacles/slope.h"
#include "game/run/obstacles/wall.h"
#include "game/run/obstacles/water_pool.h"
#include "game/run/pickups/connect_bone.h"
#include "game/run/pickups/gem.h"
#include "game/run/pickups/item2.h"
#include "game/run/pickups/portal.h"
#include "game/run/pickups/portal_mask_tips.h"
#include "game/run/pickups/portal_transition.h"
#include "game/run/pickups/portal_view.h"
#include "game/run/pickups/ship_shake.h"
#include "game/run/pickups/spin.h"

namespace game {

void RegisterRoadTypes() {
    // The two concrete gates are added, not their base ExpressionGate: that class is abstract,
    // with Apply and TaskType left pure virtual, and its fields reach both gates through Inherit
    // in their QV_REFLECT blocks.
    qv::TypeRegistry::Add<TallGate>();
    qv::TypeRegistry::Add<WeightGate>();
    qv::TypeRegistry::Add<TransGate>();
    qv::TypeRegistry::Add<Transmuter>();
    qv::TypeRegistry::Add<Barrier>();
    qv::TypeRegistry::Add<Bomb>();
    qv::TypeRegistry::Add<Cutter>();
    qv::TypeRegistry::Add<Kicker>();
    qv::TypeRegistry::Add<Wall>();
    qv::TypeRegistry::Add<Slope>();
    qv::TypeRegistry::Add<WaterPoolEnterTrigger>();
    qv::TypeRegistry::Add<WaterPoolOutTrigger>();
    qv::TypeRegistry::Add<Scaler>();
    qv::TypeRegistry::Add<ColorBar>();
    qv::TypeRegistry::Add<Gem>();
    qv::TypeRegistry::Add<Item2>();
    qv::TypeRegistry::Add<Spin>();
    qv::TypeRegistry::Add<Portal>();
    qv::TypeRegistry::Add<BonusLevel>();
    qv::TypeRegistry::Add<PortalTransition>();
    qv::TypeRegistry::Add<PortalView>();
    qv::TypeRegistry::Add<PortalOptimization>();
    qv::TypeRegistry::Add<PortalMaskTips>();
    qv::TypeRegistry::Add<TransTips>();
    qv::TypeRegistry::Add<ConnectBone>();
    qv::TypeRegistry::Add<ShipShake>();
    qv::TypeRegistry::Add<FinishLine>();
    qv::TypeRegistry::Add<BossAnimator>();
    qv::TypeRegistry::Add<CityEnvControl>();
}

}  // namespace game
