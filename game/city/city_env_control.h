#pragma once
// Reveals the ground layers of a city environment one after another: the grass at once, the
// road 1.5 s later and the sidewalks 2.5 s after the call. The finish line calls it on the
// object named "Env" when the character reaches the finish alive.
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace qv {
class GameObject;
}

namespace game {

class CityEnvControl : public qv::Component {
    QV_COMPONENT(CityEnvControl)
public:
    /// Hidden in the scene until opened.
    qv::Handle<qv::GameObject> Grass;
    qv::Handle<qv::GameObject> Road;
    qv::Handle<qv::GameObject> Sidewalk;

    void openEnv();
    void openRoad();
    void openSidewalk();
};

}  // namespace game
