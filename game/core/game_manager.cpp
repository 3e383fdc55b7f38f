/*
 * Holds handles to the main objects of the run and the city, and tracks whether play is in the
 * city. Getters resolve their handle on each call, and the city queries fall back to 0, false or
 * null without a group. The city is entered through SetInCity, which Start calls itself when the
 * active scene is named City.
 */
#include "game/core/game_manager.h"

#include "engine/core/reflection_json.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "game/city/city.h"
#include "game/city/city_group.h"
#include "game/core/event_manager.h"
#include "game/level/road.h"
#include "game/run/camera_controller.h"
#include "game/run/player_controller.h"

namespace game {

QV_REFLECT(GameManager) {
    t.Field("inCity", &GameManager::inCity)
        .Field("developMode", &GameManager::developMode)
        .Method("Init", &GameManager::Init);
}

void GameManager::Awake() {
    qv::Application::SetTargetFrameRate(60);
    // The root is kept rather than just this object, so the hierarchy this component sits in
    // survives scene changes.
    qv::DontDestroyOnLoad(transform()->root()->gameObject());
    Initialized = true;
}

void GameManager::Start() {
    qv::Scene* active = qv::SceneManager::GetActiveScene();
    if (active && active->name() == "City") SetInCity(true);
}

void GameManager::SetLevelRoad(Road* road) {
    // A road passed while in the city is dropped, not stored for later; the handle set before
    // stays and GetLevelRoad returns it again once inCity is false.
    if (!inCity) levelRoad = road;
}

PlayerController* GameManager::GetPlayerController() const {
    return playerController.Get();
}
void GameManager::SetPlayerController(PlayerController* pc) {
    playerController = pc;
}
CameraController* GameManager::GetCameraController() const {
    return cameraController.Get();
}
void GameManager::SetCameraController(CameraController* camera) {
    cameraController = camera;
}

Player* GameManager::GetPlayer() const {
    PlayerController* pc = playerController.Get();
    return pc ? pc->GetPlayer() : nullptr;
}

CityGroup* GameManager::GetCityGroup() const {
    return cityGroup.Get();
}
void GameManager::SetCityGroup(CityGroup* group) {
    cityGroup = group;
}

int GameManager::GetAllUnluckBuildCount() const {
    CityGroup* group = cityGroup.Get();
    return group ? group->GetAllUnluckBuildCount() : 0;
}
int GameManager::GetAllBuildCount() const {
    CityGroup* group = cityGroup.Get();
    return group ? group->GetAllBuildCount() : 0;
}
bool GameManager::CheckSecondCityIsUnlock() const {
    CityGroup* group = cityGroup.Get();
    return group && group->CheckSecondCityIsUnlock();
}
bool GameManager::CheckThirdCityIsUnlock() const {
    CityGroup* group = cityGroup.Get();
    return group && group->CheckThirdCityIsUnlock();
}
City* GameManager::GetCurrentCity() const {
    CityGroup* group = cityGroup.Get();
    return group ? group->GetCurrentCity() : nullptr;
}

void GameManager::SetInCity(bool state) {
    // Repeating the current state does nothing, so the hook and the event run once per entry.
    if (state == inCity) return;
    // Set before the hook and the event, so that both already see IsInCity as true.
    inCity = state;
    // Leaving the city only clears the flag; no hook runs and no event is posted.
    if (!state) return;
    if (enterCityHook) enterCityHook(*this);
    if (auto* bus = EventManager::Instance()) bus->PostNotification(GameEvent::OnSetInCity, this);
}

}  // namespace game
