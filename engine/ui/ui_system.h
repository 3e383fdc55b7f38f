#pragma once
// The engine system that drives the UI: pointer events after Update, drawing before the renderer.
#include <vector>

#include "engine/core/world.h"
#include "engine/render/canvas2d.h"

namespace qv {

class UiSystem final : public EngineSystem {
public:
    /// `drawsToScreen` false: a headless run, where nothing would ever show the quads; Render
    /// then only ends the frame's immediate-mode labels. Layout and input work the same.
    explicit UiSystem(bool drawsToScreen = true);
    /// Button presses and clicks for this frame.
    void Update() override;
    /// Submits every active canvas to Canvas2D, then this frame's immediate-mode labels.
    void Render() override;
    /// Before the renderer (100), so the quads are there when it draws.
    int order() const override { return 50; }

    /// Quads of every active canvas in painter's order (what Render submits).
    static void BuildQuads(std::vector<Quad2D>& out);
    /// Quads submitted by the last Render.
    size_t lastQuadCount() const { return lastQuadCount_; }

private:
    bool drawsToScreen_;
    std::vector<Quad2D> quads_;
    size_t lastQuadCount_ = 0;
};

}  // namespace qv
