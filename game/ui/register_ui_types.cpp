/*
 * Adds the HUD's component classes to the engine's type registry in a single call, one entry per
 * class. The class is passed as a template argument, which is why the header of each one is
 * included above.
 */
#include "game/ui/register_ui_types.h"

#include "engine/core/reflection.h"
#include "game/ui/circle.h"
#include "game/ui/clear_of_first_row.h"
#include "game/ui/collect_animation.h"
#include "game/ui/finale_hide.h"
#include "game/ui/first_run_lesson.h"
#include "game/ui/game_debug.h"
#include "game/ui/global_coin.h"
#include "game/ui/global_money.h"
#include "game/ui/level_bar.h"
#include "game/ui/level_text.h"
#include "game/ui/payout_fly.h"
#include "game/ui/rate.h"
#include "game/ui/setting_view.h"
#include "game/ui/start_play.h"
#include "game/ui/toast_overlay.h"
#include "game/ui/top_bar_reserve.h"
#include "game/ui/ui_shape.h"
#include "game/ui/visible_with.h"

namespace game {

// A new HUD component needs both its include and an Add line here. FloatEvent has no entry, being
// a reflected struct and not a component.
void RegisterUiTypes() {
    qv::TypeRegistry::Add<Circle>();
    qv::TypeRegistry::Add<ClearOfFirstRow>();
    qv::TypeRegistry::Add<FinaleHide>();
    qv::TypeRegistry::Add<FirstRunLesson>();
    qv::TypeRegistry::Add<CollectAnimation>();
    qv::TypeRegistry::Add<GameDebug>();
    qv::TypeRegistry::Add<GlobalCoin>();
    qv::TypeRegistry::Add<GlobalMoney>();
    qv::TypeRegistry::Add<LevelBar>();
    qv::TypeRegistry::Add<LevelText>();
    qv::TypeRegistry::Add<PayoutFly>();
    qv::TypeRegistry::Add<Rate>();
    qv::TypeRegistry::Add<SettingView>();
    qv::TypeRegistry::Add<StartPlay>();
    qv::TypeRegistry::Add<ToastOverlay>();
    qv::TypeRegistry::Add<TopBarReserve>();
    qv::TypeRegistry::Add<UiShape>();
    qv::TypeRegistry::Add<VisibleWith>();
}

}  // namespace game
