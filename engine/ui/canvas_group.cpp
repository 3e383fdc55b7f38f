/*
 * Registers the group's opacity and its three switches for reflection under string keys separate
 * from the member names.
 */
#include "engine/ui/canvas_group.h"

#include "engine/core/reflection_json.h"

namespace qv {

QV_REFLECT(CanvasGroup) {
    t.Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

}  // namespace qv
