/*
 * Gives the city pieces null-checked access to the live game manager and its player.
 */
#include "game/city/life/city_life_common.h"

#include "game/core/game_manager.h"

namespace game {

GameManager* LiveGameManager() {
    return GameManager::Live();
}

Player* CurrentPlayer() {
    GameManager* manager = LiveGameManager();
    return manager ? manager->GetPlayer() : nullptr;
}

}  // namespace game
