/*
 * Runs the UI's part of a frame: pointer events in Update, then in Render a walk over the active
 * canvases in which enabled graphics append their quads to one list for Canvas2D.
 */
#include "engine/ui/ui_system.h"

#include "engine/core/component_cast.h"
#include "engine/ui/graphic.h"
#include "engine/ui/gui.h"
#include "engine/ui/ui_input.h"
#include "engine/ui/ui_walk.h"

namespace qv {

UiSystem::UiSystem(bool drawsToScreen) : drawsToScreen_(drawsToScreen) {
    UiInput::Reset();
}

void UiSystem::Update() {
    UiInput::ProcessPointer();
}

void UiSystem::BuildQuads(std::vector<Quad2D>& out) {
    UiDrawContext ctx;
    ctx.out = &out;
    ui_detail::WalkCanvases([&](const ui_detail::UiNode& node) {
        // Skips only this element's own graphics; the walk still visits its children, where a
        // group with ignoreParentGroups can set a visible alpha again.
        if (node.alpha <= 0) return;
        for (auto& c : node.object->components()) {
            auto* g = ComponentCast<Graphic>(c.get());
            if (!g || !g->isActiveAndEnabled()) continue;
            ctx.layout = node.layout;
            ctx.groupAlpha = node.alpha;
            g->Populate(ctx);
        }
    });
}

void UiSystem::Render() {
    if (!drawsToScreen_) {
        Gui::Flush();
        return;
    }
    quads_.clear();
    BuildQuads(quads_);
    lastQuadCount_ = quads_.size();
    Canvas2D::Submit(quads_);
    Gui::Flush();
}

}  // namespace qv
