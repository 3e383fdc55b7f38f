#pragma once
// Fades and gates a whole UI subtree at once.
#include "engine/core/component.h"

namespace qv {

/// `alpha` multiplies every graphic below; `interactable` false keeps buttons below from
/// responding (they still catch the pointer); `blocksRaycasts` false lets the pointer pass
/// through everything below. `ignoreParentGroups` starts afresh from this group.
class CanvasGroup final : public Component {
    QV_COMPONENT(CanvasGroup)
public:
    bool IsBehaviour() const override { return false; }

    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
};

}  // namespace qv
