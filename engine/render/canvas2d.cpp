#include "engine/render/canvas2d.h"

namespace qv {

namespace {
std::vector<Quad2D>& Queue() {
    static std::vector<Quad2D> quads;
    return quads;
}
}  // namespace

void Canvas2D::Submit(const Quad2D& quad) {
    Queue().push_back(quad);
}

void Canvas2D::Submit(const std::vector<Quad2D>& quads) {
    auto& q = Queue();
    q.insert(q.end(), quads.begin(), quads.end());
}

const std::vector<Quad2D>& Canvas2D::Pending() {
    return Queue();
}

// Keeps the capacity: the same number of quads comes back next frame.
void Canvas2D::Clear() {
    Queue().clear();
}

}  // namespace qv
