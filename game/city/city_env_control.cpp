/*
 * Shows the grass at once and schedules the other two layers through Invoke, which takes method
 * names as strings, so those strings must match the names registered for reflection.
 */
#include "game/city/city_env_control.h"

#include "engine/core/game_object.h"
#include "engine/core/reflection_json.h"

namespace game {

QV_REFLECT(CityEnvControl) {
    t.Field("Grass", &CityEnvControl::Grass)
        .Field("Road", &CityEnvControl::Road)
        .Field("Sidewalk", &CityEnvControl::Sidewalk)
        .Method("openEnv", &CityEnvControl::openEnv)
        .Method("openRoad", &CityEnvControl::openRoad)
        .Method("openSidewalk", &CityEnvControl::openSidewalk);
}

void CityEnvControl::openEnv() {
    if (qv::GameObject* g = Grass.Get()) g->SetActive(true);
    // Both delays count from this call, so the sidewalk follows the road by one second.
    Invoke("openRoad", 1.5f);
    Invoke("openSidewalk", 2.5f);
}

void CityEnvControl::openRoad() {
    if (qv::GameObject* r = Road.Get()) r->SetActive(true);
}

void CityEnvControl::openSidewalk() {
    if (qv::GameObject* s = Sidewalk.Get()) s->SetActive(true);
}

}  // namespace game
