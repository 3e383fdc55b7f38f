#pragma once
// A manager kept for scenes that reference it; it has no state and no behaviour.
#include "game/core/singleton.h"

namespace game {

class AssetManager : public Singleton<AssetManager> {
    QV_COMPONENT(AssetManager)
};

}  // namespace game
