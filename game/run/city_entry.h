#pragma once
// The run's part of entering the city: looks, camera, birth point and the controller.
namespace game {

class GameManager;

/// Installed as GameManager::enterCityHook.
void EnterCity(GameManager& manager);

}  // namespace game
