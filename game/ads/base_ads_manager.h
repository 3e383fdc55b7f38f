#pragma once
// The ads facade every screen talks to. The concrete mediation manager derives from it and
// registers itself as INSTANCE when the boot scene creates it.
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace game {

class BaseAdsManager : public qv::Component {
public:
    /// The live facade, or none before the boot scene has created it.
    static BaseAdsManager* INSTANCE();
    static void SetInstance(BaseAdsManager* manager);

    /// From now on no app-open ad is shown (the boot has handed over to the game).
    virtual void NotShowOpenAd() { showOpenAd = false; }

    bool showOpenAd = true;

    static void Reflect(qv::TypeBuilder<BaseAdsManager>& t);
};

}  // namespace game
