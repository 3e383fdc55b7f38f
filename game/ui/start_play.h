#pragma once
// The start button: reports the level start, hides the start panel and lets the character run.
#include "engine/core/component.h"

namespace game {

class StartPlay : public qv::Component {
    QV_COMPONENT(StartPlay)
public:
    /// Bound to the start button. Inert while the item-shop guide is running.
    void OnStartPlay();
};

}  // namespace game
