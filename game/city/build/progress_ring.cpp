/*
 * Generates the ring as a mesh in code. Awake creates one mesh and gives it to the MeshFilter,
 * adding the filter if needed; Refresh then rewrites that same mesh in place whenever the fill or
 * shape differs from what was last drawn.
 */
#include "game/city/build/progress_ring.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/reflection_json.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"

namespace game {

QV_REFLECT(ProgressRing) {
    t.Field("fillAmount", &ProgressRing::fillAmount)
        .Field("innerRadius", &ProgressRing::innerRadius)
        .Field("outerRadius", &ProgressRing::outerRadius)
        .Field("segments", &ProgressRing::segments);
}

void ProgressRing::Awake() {
    mesh_ = std::make_shared<qv::Mesh>();
    qv::MeshFilter* filter = GetComponent<qv::MeshFilter>();
    if (!filter) filter = gameObject()->AddComponent<qv::MeshFilter>();
    filter->mesh = mesh_;
    Refresh();
}

void ProgressRing::Refresh() {
    if (!mesh_) return;
    const float fill = std::clamp(fillAmount, 0.f, 1.f);
    // The drawn fill starts at -1, which a clamped fill can't equal, so the first call draws.
    // Comparing the clamped value also means that going from 1.2 to 1.5 rebuilds nothing.
    if (fill == drawnFill_ && innerRadius == drawnInner_ && outerRadius == drawnOuter_ &&
        segments == drawnSegments_)
        return;
    drawnFill_ = fill;
    drawnInner_ = innerRadius;
    drawnOuter_ = outerRadius;
    drawnSegments_ = segments;

    qv::Mesh& m = *mesh_;
    m.Clear();
    m.subMeshes.resize(1);
    // A fill of 0.3 with 48 segments gives ceil(14.4) = 15 steps of 7.2 degrees, so the arc ends
    // exactly at the fill. A fill of 0 leaves the mesh empty.
    const int steps =
        fill > 0 ? std::max(1, int(std::ceil(fill * float(std::max(3, segments))))) : 0;
    constexpr float kTwoPi = 6.28318530718f;
    // From +z (the far side from the city camera), turning towards +x: clockwise from above.
    for (int i = 0; i <= steps && steps > 0; ++i) {
        const float a = kTwoPi * fill * float(i) / float(steps);
        const qv::Vec3 dir(qv::Sin(a), 0, qv::Cos(a));
        m.positions.push_back(dir * innerRadius);
        m.positions.push_back(dir * outerRadius);
        m.normals.push_back({0, 1, 0});
        m.normals.push_back({0, 1, 0});
        m.uvs.push_back({float(i) / float(steps), 0});
        m.uvs.push_back({float(i) / float(steps), 1});
        if (i == 0) continue;
        // Index of the previous step's inner vertex: at i = 1 there are four vertices, b is 0, and
        // the triangles are 0,1,3 and 0,3,2.
        const uint32_t b = uint32_t(m.positions.size()) - 4;
        // Counter-clockwise seen from above (+y normals).
        for (uint32_t idx : {b, b + 1, b + 3, b, b + 3, b + 2})
            m.subMeshes[0].push_back(idx);
    }
    m.RecalculateBounds();
    ++m.version;
}

}  // namespace game
