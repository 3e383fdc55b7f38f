#pragma once
// A group of elements whose children are placed relative to the group's own distance.
#include "game/level/element.h"

namespace game {

class GroupElement : public Element {
    QV_COMPONENT(GroupElement)
public:
    /// Places every element on the group's object and below it.
    void Init() override;
    void OnHit(qv::GameObject*) override {}
    /// Position of the last element under the group (hierarchy order), or 0 when it has none.
    float GetLength() const;
};

}  // namespace game
