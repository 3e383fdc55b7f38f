#include "game/level/group_element.h"

#include "engine/core/reflection_json.h"

namespace game {

QV_REFLECT(GroupElement) {
    t.Inherit<Element>();
}

void GroupElement::Init() {
    for (Element* e : gameObject()->GetComponentsInChildren<Element>(false))
        e->UpdatePosition();
}

float GroupElement::GetLength() const {
    auto elements = gameObject()->GetComponentsInChildren<Element>(false);
    // The group's own element comes first in the list; it is not one of its members.
    return elements.empty() || elements.back() == this ? 0.f : elements.back()->Position();
}

}  // namespace game
