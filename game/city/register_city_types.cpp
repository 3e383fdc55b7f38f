#include "game/city/register_city_types.h"

#include "engine/assets/resources.h"
#include "engine/core/reflection.h"
#include "game/city/build_data.h"
#include "game/city/city.h"
#include "game/city/city_group.h"
#include "game/city/next_level.h"

namespace game {

void RegisterCityTypes() {
    qv::TypeRegistry::Add<City>();
    qv::TypeRegistry::Add<CityGroup>();
    qv::TypeRegistry::Add<NextLevel>();
    qv::Resources::RegisterDataAsset<BuildData>();
}

}  // namespace game
