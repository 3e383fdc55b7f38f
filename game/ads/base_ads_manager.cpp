#include "game/ads/base_ads_manager.h"

#include "engine/core/reflection_json.h"

namespace game {
namespace {
qv::Handle<BaseAdsManager>& Live() {
    static qv::Handle<BaseAdsManager> live;
    return live;
}
}  // namespace

BaseAdsManager* BaseAdsManager::INSTANCE() { return Live().Get(); }
void BaseAdsManager::SetInstance(BaseAdsManager* manager) { Live() = manager; }

void BaseAdsManager::Reflect(qv::TypeBuilder<BaseAdsManager>& t) { t.Method("NotShowOpenAd", &BaseAdsManager::NotShowOpenAd); }

}  // namespace game
