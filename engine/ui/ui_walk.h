#pragma once
// Internal: visits every element of the active canvases in drawing order (canvas order, then
// depth first with later siblings after earlier ones), carrying layout and canvas-group state.
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"

namespace qv::ui_detail {

struct UiNode {
    GameObject* object = nullptr;
    UiLayout layout;
    float alpha = 1;
    bool blocksRaycasts = true;
    bool interactable = true;
};

template <class Fn>
void VisitNode(GameObject* go, const UiNode& parent, bool top, Fn& fn) {
    if (!go->activeSelf() || go->destroyPending()) return;
    UiNode node = parent;
    node.object = go;
    if (auto* rt = go->GetComponent<RectTransform>())
        node.layout = top ? TopLayout(*rt) : ChildLayout(parent.layout, *rt);
    if (auto* g = go->GetComponent<CanvasGroup>(); g && g->isActiveAndEnabled()) {
        if (g->ignoreParentGroups) {
            node.alpha = g->alpha;
            node.blocksRaycasts = g->blocksRaycasts;
            node.interactable = g->interactable;
        } else {
            node.alpha *= g->alpha;
            node.blocksRaycasts = node.blocksRaycasts && g->blocksRaycasts;
            node.interactable = node.interactable && g->interactable;
        }
    }
    fn(node);
    for (auto& child : go->children())
        VisitNode(child.get(), node, false, fn);
}

/// Calls fn(const UiNode&) for every active object under every active root canvas.
template <class Fn>
void WalkCanvases(Fn&& fn) {
    for (Canvas* canvas : Canvas::ActiveRootCanvases()) {
        // A root canvas with no rectangle of its own still fills the window.
        UiNode root;
        float sf = canvas->scaleFactor();
        root.layout.toScreen = Mat3(1.f);
        root.layout.toScreen[0][0] = root.layout.toScreen[1][1] = sf;
        const Rect area = canvas->area();
        root.layout.toScreen[2][0] = area.x;
        root.layout.toScreen[2][1] = area.y;
        root.layout.rect = {0, 0, canvas->size().x, canvas->size().y};
        VisitNode(canvas->gameObject(), root, true, fn);
    }
}

}  // namespace qv::ui_detail
