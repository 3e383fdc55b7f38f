#include "game/game_hooks.h"

#include "game/register_types.h"

namespace game {

qv::GameHooks Hooks() {
    qv::GameHooks hooks;
    hooks.registerTypes = [] { RegisterGameTypes(); };
    return hooks;
}

}  // namespace game
