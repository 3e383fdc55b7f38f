/*
 * Builds text and box quads in window pixels and either queues them or, when there is no UI
 * system, submits them at once. Queued quads keep their call order in one shared list until Flush
 * hands it on and empties it.
 */
#include "engine/ui/gui.h"

#include "engine/core/world.h"
#include "engine/render/font.h"
#include "engine/ui/ui_system.h"

namespace qv {

namespace {
std::vector<Quad2D>& Queue() {
    static std::vector<Quad2D> q;
    return q;
}

// Without a UI system nothing would flush the queue, so quads go straight to the renderer.
void Add(std::vector<Quad2D>& quads) {
    World* w = World::Current();
    if (w && w->GetSystem<UiSystem>()) {
        auto& q = Queue();
        q.insert(q.end(), quads.begin(), quads.end());
    } else {
        Canvas2D::Submit(quads);
    }
}
}  // namespace

void Gui::Label(const Rect& r, std::string_view text, float size, Color color, TextAnchor alignment,
                bool bold) {
    auto font = Font::Default(bold);
    if (!font || text.empty() || size <= 0) return;
    auto measure = [&](std::string_view s, float px) { return font->Measure(s, px).x; };
    // Wrapping and alignment share one measuring function, so a line's width is the same in both.
    auto lines = WrapLines(text, size, r.width, true, measure);
    std::vector<float> widths;
    for (auto& l : lines)
        widths.push_back(measure(l, size));
    auto tops = PlaceLines(widths, font->LineHeight(size), r.size(), alignment);
    std::vector<Quad2D> quads;
    // Line positions are relative to the rectangle's lower-left corner; rounding the sum starts
    // each line on a whole pixel.
    for (size_t i = 0; i < lines.size(); ++i)
        font->Append(quads, lines[i], size, glm::round(r.min() + tops[i]), color);
    Add(quads);
}

void Gui::Box(const Rect& r, Color color) {
    Quad2D q;
    q.corners[0] = r.min();
    q.corners[1] = {r.x + r.width, r.y};
    q.corners[2] = r.max();
    q.corners[3] = {r.x, r.y + r.height};
    q.color = color;
    std::vector<Quad2D> one{q};
    Add(one);
}

const std::vector<Quad2D>& Gui::Pending() {
    return Queue();
}

void Gui::Flush() {
    Canvas2D::Submit(Queue());
    // Without clearing, the next flush would submit these quads again.
    Queue().clear();
}

}  // namespace qv
