#pragma once
// The level label: "Level N" with the saved level, refreshed when shown.
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace qv {
class Text;
}

namespace game {

class LevelText : public qv::Component {
    QV_COMPONENT(LevelText)
public:
    qv::Handle<qv::Text> levelText;
    void OnEnable() override;
};

}  // namespace game
