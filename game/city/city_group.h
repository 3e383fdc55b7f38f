#pragma once
// Picks which city map the game scene shows from the saved build grades, creates it, and answers
// the build tiles' questions about which buildings are complete.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/city/build_data.h"

namespace game {

class City;

class CityGroup : public qv::Component {
    QV_COMPONENT(CityGroup)
public:
    /// The build table; the resource "BuildData" when the scene leaves it unset.
    std::shared_ptr<BuildData> buildDataAsset;
    /// Buildings that must all be complete to unlock the second city.
    std::vector<std::string> buildUnlocksForSecondCity;
    /// Buildings that must all be complete to unlock the third city (celebrated in the second).
    std::vector<std::string> buildUnlocksForThirdCity;
    /// Computed when the group is created unless the scene already sets it.
    bool secondCityUnlocked = false;
    /// 0 first city, 1 second city.
    int32_t curCityIdx = 0;

    /// The template of city number `number` (counted from 1): "Prefabs/City1", "Prefabs/City2".
    static std::string CityResourcePath(int number);

    bool CheckSecondCityIsUnlock() const;
    bool CheckThirdCityIsUnlock() const;
    /// Names in both lists together.
    int GetAllBuildCount() const;
    /// Complete names in both lists (a name listed twice counts twice).
    int GetAllUnluckBuildCount() const;
    /// The building's saved grade has reached its target in the table.
    bool checkBuildUnlocked(const std::string& buildName) const;
    /// Creates the map for curCityIdx under the group and hands its City to GameManager.
    void ShowCity();
    /// The City of the map ShowCity created, or none.
    City* GetCurrentCity() const;

    void Awake() override;

private:
    bool AllComplete(const std::vector<std::string>& names) const;
    qv::Handle<City> currentCity;
};

}  // namespace game
