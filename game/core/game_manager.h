#pragma once
// The persistent hub through which the run, the camera, the level road and the city find each
// other, and the switch that moves the player between the level and the city.
#include "engine/core/object.h"
#include "game/core/singleton.h"

namespace game {

class CameraController;
class PlayerController;
class Player;
class City;
class CityGroup;
class Road;

class GameManager : public Singleton<GameManager> {
    QV_COMPONENT(GameManager)
public:
    /// True once a GameManager has been created.
    static inline bool Initialized = false;

    bool inCity = false;
    qv::Handle<CameraController> cameraController;
    qv::Handle<PlayerController> playerController;
    qv::Handle<City> city;
    qv::Handle<CityGroup> cityGroup;
    bool developMode = false;
    qv::Handle<Road> levelRoad;

    void Awake() override;
    void Start() override;

    void SetInCity(bool state);
    bool IsInCity() const { return inCity; }

    PlayerController* GetPlayerController() const;
    void SetPlayerController(PlayerController* pc);
    CameraController* GetCameraController() const;
    void SetCameraController(CameraController* camera);
    /// The body of the stored player controller, or none.
    Player* GetPlayer() const;
    CityGroup* GetCityGroup() const;
    void SetCityGroup(CityGroup* group);

    // Forwards to the city group; 0, 0, false, false and none without one.
    int GetAllUnluckBuildCount() const;
    int GetAllBuildCount() const;
    bool CheckSecondCityIsUnlock() const;
    bool CheckThirdCityIsUnlock() const;
    City* GetCurrentCity() const;

    /// Stores the level road; ignored while in the city.
    void SetLevelRoad(Road* road);
    /// None while in the city.
    qv::Handle<Road> GetLevelRoad() const { return inCity ? qv::Handle<Road>() : levelRoad; }

    void Init() { Initialized = true; }

    /// Steps of entering the city that need the run and the city (the player's looks, the camera,
    /// the birth point, the controller). Installed by the run when it exists; none in a bare game.
    static inline void (*enterCityHook)(GameManager&) = nullptr;
};

}  // namespace game
