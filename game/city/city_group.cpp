/*
 * Turns saved build progress into a city map. On waking, the group fills in its build table,
 * registers with GameManager, settles whether the second city is open, then instantiates the
 * matching prefab as its own child and stores that map's City both here and on GameManager. The
 * unlock checks and the completed count rest on checkBuildUnlocked, so they need the table to be
 * loaded first.
 */
#include "game/city/city_group.h"

#include "engine/assets/prefab.h"
#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "engine/core/reflection_json.h"
#include "game/city/city.h"
#include "game/core/game_manager.h"

namespace game {

QV_REFLECT(CityGroup) {
    t.Field("buildDataAsset", &CityGroup::buildDataAsset)
        .Field("buildUnlocksForSecondCity", &CityGroup::buildUnlocksForSecondCity)
        .Field("buildUnlocksForThirdCity", &CityGroup::buildUnlocksForThirdCity)
        .Field("secondCityUnlocked", &CityGroup::secondCityUnlocked)
        .Field("curCityIdx", &CityGroup::curCityIdx)
        .Method("ShowCity", &CityGroup::ShowCity);
}

std::string CityGroup::CityResourcePath(int number) {
    return "Prefabs/City" + std::to_string(number);
}

void CityGroup::Awake() {
    if (!buildDataAsset) buildDataAsset = BuildData::Load();
    if (GameManager* manager = GameManager::Instance()) manager->SetCityGroup(this);
    // Needs the table set above: without it each name counts as incomplete. A flag that is already
    // true is left alone, and an empty name list also unlocks the city, since AllComplete finds
    // nothing to fail.
    if (!secondCityUnlocked) secondCityUnlocked = CheckSecondCityIsUnlock();
    ShowCity();
}

City* CityGroup::GetCurrentCity() const {
    return currentCity.Get();
}

bool CityGroup::checkBuildUnlocked(const std::string& buildName) const {
    return buildDataAsset && buildDataAsset->IsComplete(buildName);
}

bool CityGroup::AllComplete(const std::vector<std::string>& names) const {
    for (const std::string& name : names)
        if (!checkBuildUnlocked(name)) return false;
    return true;
}

bool CityGroup::CheckSecondCityIsUnlock() const {
    return AllComplete(buildUnlocksForSecondCity);
}

bool CityGroup::CheckThirdCityIsUnlock() const {
    return AllComplete(buildUnlocksForThirdCity);
}

int CityGroup::GetAllBuildCount() const {
    return int(buildUnlocksForSecondCity.size() + buildUnlocksForThirdCity.size());
}

int CityGroup::GetAllUnluckBuildCount() const {
    int count = 0;
    for (const auto* list : {&buildUnlocksForSecondCity, &buildUnlocksForThirdCity})
        for (const std::string& name : *list)
            if (checkBuildUnlocked(name)) ++count;
    return count;
}

void CityGroup::ShowCity() {
    // Paths count from 1 and the index from 0, so index 1 loads "Prefabs/City2".
    curCityIdx = secondCityUnlocked ? 1 : 0;
    const std::string path = CityResourcePath(curCityIdx + 1);
    auto prefab = qv::Resources::Load<qv::Prefab>(path);
    if (!prefab || !prefab->root) {
        qv::Log::Error("missing city map ", path);
        // Leaves currentCity and GameManager's city as they were.
        return;
    }
    qv::GameObject* map = qv::Instantiate(prefab->root.get(), transform());
    City* city = map ? map->GetComponent<City>() : nullptr;
    if (!city) qv::Log::Error("city map ", path, " has no City at its root");
    currentCity = city;
    if (GameManager* manager = GameManager::Instance()) manager->city = city;
}

}  // namespace game
