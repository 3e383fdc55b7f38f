#pragma once
// Immediate-mode drawing for debug overlays: what is asked for this frame is drawn this frame,
// on top of every canvas.
#include <string_view>
#include <vector>

#include "engine/render/canvas2d.h"
#include "engine/ui/rect.h"
#include "engine/ui/text_layout.h"

namespace qv {

class Gui {
public:
    /// Text inside `pixels` (window pixels, origin bottom left) at `size` pixels.
    static void Label(const Rect& pixels, std::string_view text, float size = 24,
                      Color color = Colors::White, TextAnchor alignment = TextAnchor::UpperLeft,
                      bool bold = false);
    /// A filled rectangle (a backdrop for labels).
    static void Box(const Rect& pixels, Color color);

    /// Waiting to be drawn this frame.
    static const std::vector<Quad2D>& Pending();
    /// Hands this frame's quads to Canvas2D and forgets them (the UI system calls it).
    static void Flush();
};

}  // namespace qv
