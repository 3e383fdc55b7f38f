#pragma once
// Keeps its object alive across scene loads.
#include "game/core/singleton.h"

namespace game {

class DontDestroy : public Singleton<DontDestroy> {
    QV_COMPONENT(DontDestroy)
public:
    void Awake() override;
};

}  // namespace game
