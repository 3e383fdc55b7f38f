#pragma once
// The common base of the screen scenes' root components (result, shop, daily tasks).
#include "engine/core/component.h"

namespace game {

class Scene : public qv::Component {
public:
    static void Reflect(qv::TypeBuilder<Scene>&) {}
};

}  // namespace game
