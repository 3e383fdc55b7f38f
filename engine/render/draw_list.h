#pragma once
// The sorted list of mesh draws one camera makes: opaque first grouped by material then mesh
// (fewest state changes), then transparent far to near. Pure CPU work, so it is tested and
// measured without a GL context.
#include <cstdint>
#include <vector>

#include "engine/math/math.h"

namespace qv {

class Camera;
class MeshRenderer;
struct Material;
struct Mesh;

struct DrawItem {
    uint64_t key = 0;
    const MeshRenderer* renderer = nullptr;
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    int subMesh = 0;
    Mat4 model{1};
};

struct DrawView {
    Mat4 viewProjection{1};
    Vec3 eye{0, 0, 0};
    Vec3 forward{0, 0, 1};
    int cullingMask = -1;
};

DrawView MakeDrawView(const Camera& camera);

/// Fills `out` (cleared first) with the visible sub-mesh draws of every enabled renderer.
void BuildDrawList(const DrawView& view, std::vector<DrawItem>& out);

/// True when the sphere is inside or touching the view volume of `viewProjection`.
bool SphereInView(const Mat4& viewProjection, const Vec3& center, float radius);

}  // namespace qv
