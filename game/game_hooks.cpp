#include "game/game_hooks.h"

#include "game/bot/chaos_player.h"
#include "game/bot/level_bot.h"
#include "game/check/live_reload.h"
#include "game/core/profile.h"
#include "game/register_types.h"

namespace game {

qv::GameHooks Hooks() {
    qv::GameHooks hooks;
    hooks.registerTypes = [] { RegisterGameTypes(); };
    hooks.afterBoot = [] {
        // --level N starts the game at level N (the save keeps it, as if played there).
        if (int level = qv::LaunchOptions::Current().level; level > 0)
            if (Profile* profile = Profile::Instance()) profile->SetLevel(level);
    };
    hooks.afterBoot = [boot = hooks.afterBoot] {
        boot(), InstallLevelBot(), InstallChaosPlayer(), InstallLiveReload();
    };
    return hooks;
}

}  // namespace game
