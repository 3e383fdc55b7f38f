#pragma once
// Screen-space quads drawn over the 3D picture, in submission order (painter's order). The UI and
// debug overlays submit during the frame; the renderer draws and clears them at the end of it.
#include <memory>
#include <vector>

#include "engine/math/math.h"
#include "engine/render/texture.h"

namespace qv {

struct Quad2D {
    /// Corners in window pixels, origin at the bottom left: bottom-left, bottom-right,
    /// top-right, top-left.
    Vec2 corners[4];
    /// Texture coordinates of the same corners (v = 0 at the top row of the texture).
    Vec2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    Color color = Colors::White;
    /// None draws the colour alone.
    std::shared_ptr<Texture> texture;
};

class Canvas2D {
public:
    static void Submit(const Quad2D& quad);
    static void Submit(const std::vector<Quad2D>& quads);
    /// Quads submitted this frame, in order (the renderer and tests read them).
    static const std::vector<Quad2D>& Pending();
    static void Clear();
};

}  // namespace qv
