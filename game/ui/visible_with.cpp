/*
 * Copies the target's active state to a canvas group, once in Awake and then in each LateUpdate.
 */
#include "game/ui/visible_with.h"

#include "engine/core/game_object.h"
#include "engine/core/reflection_json.h"
#include "engine/ui/canvas_group.h"

namespace game {

QV_REFLECT(VisibleWith) {
    t.Field("target", &VisibleWith::target).Field("group", &VisibleWith::group);
}

void VisibleWith::Awake() {
    // A group set in the data wins over the object's own.
    if (!group) group = GetComponent<qv::CanvasGroup>();
    Follow();
}

void VisibleWith::LateUpdate() {
    Follow();
}

void VisibleWith::Follow() {
    qv::GameObject* followed = target.Get();
    qv::CanvasGroup* g = group.Get();
    if (!followed || !g) return;
    // Parents count too: a target under an inactive panel is not shown.
    const bool shown = followed->activeInHierarchy();
    g->alpha = shown ? 1.f : 0.f;
    g->interactable = shown;
    g->blocksRaycasts = shown;
}

}  // namespace game
