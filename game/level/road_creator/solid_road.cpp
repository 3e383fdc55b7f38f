/*
 * Samples a control polyline into a centre line, builds the slab mesh and collider from it, and
 * places the part's elements along it. CreateRoad must run first: the mesh, the element placement
 * and the point and direction queries all read evenlySpacedPoints or tangents. Samples stay in the
 * part's local space and are turned into world space only when queried. EndPoint and OutDirection
 * use the control points instead, so they work before a build.
 */
#include "game/level/road_creator/solid_road.h"

#include <algorithm>
#include <cmath>

#include "engine/core/reflection_json.h"
#include "engine/physics/collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "game/level/element.h"
#include "game/level/group_element.h"
#include "game/level/road_creator/curve_path.h"
#include "game/level/road_creator/linear_path.h"

namespace game::RoadCreator {

// Besides what RoadPart reflects, only the shape inputs are listed; samples, length and mesh are
// produced again by Init.
QV_REFLECT(SolidRoad) {
    t.Inherit<RoadPart>()
        .Field("smooth", &SolidRoad::smooth)
        .Field("points", &SolidRoad::points)
        .Field("thickness", &SolidRoad::thickness);
}

namespace {

// Half-length of the hole a water pool cuts, and how far it is shifted towards the start.
constexpr float kPoolHalfLength = 5.65f;
constexpr float kPoolShift = 0.3f;

// Adds the segments on both sides of sample i, so a bend gets an averaged direction. The end
// samples use their single neighbour, and a lone sample gives zero.
qv::Vec3 Forward(const std::vector<qv::Vec3>& c, size_t i) {
    qv::Vec3 f{0, 0, 0};
    if (i + 1 < c.size()) f += c[i + 1] - c[i];
    if (i > 0) f += c[i] - c[i - 1];
    return SafeNormalize(f);
}

// Shown when a level file gives the road no materials of its own.
const qv::MeshRenderer::MaterialList& DefaultMaterials() {
    // Made on the first call rather than at program start, then reused.
    static const qv::MeshRenderer::MaterialList materials = {
        qv::Material::Make(qv::Color::Hex(0xf3efe6)), qv::Material::Make(qv::Color::Hex(0x7b6fd6))};
    return materials;
}

}  // namespace

void SolidRoad::Awake() {
    // A copy of a template would otherwise still point at the template's mesh holder.
    meshFilter = GetComponent<qv::MeshFilter>();
}

// Elements are placed before their own Init runs, so each one starts from its position on the
// road.
void SolidRoad::Init() {
    CreateRoad();
    RefreshElements();
    for (auto& e : elements)
        if (Element* element = e.Get()) element->Init();
    Initialized = true;
}

// Unlike Init, this does not go on to initialise the listed elements.
void SolidRoad::InitEditor() {
    CreateRoad();
    Initialized = true;
    RefreshElements();
}

// Existing components are reused, so a rebuild does not pile up mesh holders, renderers or
// colliders. Materials are filled in only when the list is empty, which keeps those set by a
// level.
void SolidRoad::CreateRoad() {
    CalculateEvenlySpacedPoints();
    if (!meshFilter) {
        meshFilter = GetComponent<qv::MeshFilter>();
        if (!meshFilter) meshFilter = gameObject()->AddComponent<qv::MeshFilter>();
    }
    auto mesh = CreateRoadMesh();
    meshFilter->mesh = mesh;
    auto* renderer = GetComponent<qv::MeshRenderer>();
    if (!renderer) renderer = gameObject()->AddComponent<qv::MeshRenderer>();
    if (renderer->materials.empty()) renderer->materials = DefaultMaterials();
    UpdateCollider(*mesh);
}

// The path's normals are not copied; CreateRoadMesh computes the road's normals for every sample.
void SolidRoad::AppendPath(const Path& path) {
    evenlySpacedPoints.insert(evenlySpacedPoints.end(), path.EvenlyPoints().begin(),
                              path.EvenlyPoints().end());
    tangents.insert(tangents.end(), path.Tangents().begin(), path.Tangents().end());
}

void SolidRoad::RecomputeDirection() {
    const size_t n = evenlySpacedPoints.size();
    currentDirection =
        n < 2 ? qv::Vec3(0) : SafeNormalize(evenlySpacedPoints[n - 1] - evenlySpacedPoints[n - 2]);
}

// Each segment gives a straight run, and each inner control point a curve before it. With points
// (0,0,0), (0,0,10), (10,0,10) and smooth 0.2, the first run ends at z = 8, the curve goes from z
// = 8.5 around the corner to x = 2, and the last run continues to x = 10. With fewer than two
// points it returns early and leaves earlier samples as they were.
void SolidRoad::CalculateEvenlySpacedPoints() {
    const size_t m = points.size();
    if (m < 2) return;
    evenlySpacedPoints.clear();
    tangents.clear();
    normals.clear();
    const float s = qv::Clamp01(smooth);
    for (size_t i = 0; i + 1 < m; ++i) {
        startPoint = i == 0;
        endPoint = i == m - 2;
        const qv::Vec3 a = points[i], b = points[i + 1];
        rightPoint = a + (b - a) * s;
        if (i > 0) {
            // Round the corner at `a`: from just past the last sample to `s` into this segment.
            leftPoint = evenlySpacedPoints.back() + currentDirection * SPACING;
            auto curve = std::make_shared<CurvePath>();
            curve->Create({leftPoint, a, rightPoint}, SPACING, float(RESOLUTION));
            AppendPath(*curve);
            paths.push_back(curve);
            RecomputeDirection();
        }
        // Starting one spacing beyond the last sample avoids a duplicate point where two pieces
        // join.
        const qv::Vec3 start =
            startPoint ? a : evenlySpacedPoints.back() + currentDirection * SPACING;
        // Stops short of b to leave room for the next corner; the last segment runs all the way.
        const qv::Vec3 end = endPoint ? b : b + (a - b) * s;
        auto line = std::make_shared<LinearPath>();
        line->Create({start, end}, SPACING, float(RESOLUTION));
        AppendPath(*line);
        paths.push_back(line);
        RecomputeDirection();
    }
    // Counts samples, not the gaps between them: a single straight of 10 units has 21 samples and
    // a length of 10.5.
    length = SPACING * float(evenlySpacedPoints.size());
}

// In each group of eight vertices, 0 to 3 are the corners with up and down normals, and 4 to 7
// repeat them with sideways normals so that the edges between top and walls stay sharp. No
// triangles are made for the underside or the far end.
std::shared_ptr<qv::Mesh> SolidRoad::CreateRoadMesh() {
    const std::vector<qv::Vec3>& c = evenlySpacedPoints;
    const size_t n = c.size();
    const float w = std::abs(Width), depth = thickness;
    auto mesh = std::make_shared<qv::Mesh>();
    normals.clear();
    mesh->subMeshes.assign(3, {});
    // Without samples the mesh keeps three empty sub-meshes and no vertices, and the code below
    // may rely on n being at least 1.
    if (n == 0) return mesh;
    mesh->positions.resize(8 * n + 4);
    mesh->normals.resize(8 * n + 4);
    mesh->uvs.assign(8 * n + 4, qv::Vec2(0, 0));
    normals.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const qv::Vec3 f = Forward(c, i);
        // The order of the cross products fixes the signs: for a road along +Z with up as +Y, left
        // is -X and down is -Y.
        const qv::Vec3 left = SafeNormalize(glm::cross(f, qv::Vectors::Up));
        const qv::Vec3 down = SafeNormalize(glm::cross(f, left));
        const qv::Vec3 up = -down;
        normals.push_back(up);
        const qv::Vec3 topLeft = c[i] + w * left, topRight = c[i] - w * left;
        const qv::Vec3 bottomLeft = topLeft - depth * up, bottomRight = topRight - depth * up;
        qv::Vec3* p = &mesh->positions[8 * i];
        qv::Vec3* nr = &mesh->normals[8 * i];
        p[0] = p[4] = topLeft;
        p[1] = p[5] = topRight;
        p[2] = p[6] = bottomLeft;
        p[3] = p[7] = bottomRight;
        nr[0] = nr[1] = up;
        nr[2] = nr[3] = down;
        nr[4] = nr[6] = left;
        nr[5] = nr[7] = -left;
        // Runs from 0 to just under 1 over the whole part, so four samples get 0, 0.25, 0.5 and
        // 0.75. The other vertices keep (0, 0).
        const float v = float(i) / float(n);
        mesh->uvs[8 * i] = {0, v};
        mesh->uvs[8 * i + 1] = {1, v};
    }
    // Front cap: a copy of the first sample's four corners facing along the road.
    const size_t cap = 8 * n;
    const qv::Vec3 capNormal =
        n > 1 ? SafeNormalize(mesh->positions[8] - mesh->positions[0]) : qv::Vec3(0);
    for (size_t k = 0; k < 4; ++k) {
        mesh->positions[cap + k] = mesh->positions[k];
        mesh->normals[cap + k] = capNormal;
    }

    auto& top = mesh->subMeshes[0];
    auto& sides = mesh->subMeshes[1];
    // The top list holds n - 1 quads plus the cap. For n = 3 that is 18 indices: quads in 0 to 11
    // and the cap in 12 to 17. The side list has 30, of which the walls fill the first 24.
    top.assign(6 * n, 0);
    sides.assign(12 * n - 6, 0);
    mesh->subMeshes[2].assign(6, 0);
    for (size_t i = 0; i + 1 < n; ++i) {
        const uint32_t j = uint32_t(8 * i);
        // A skipped quad leaves its six indices at 0, which draws nothing and so opens the hole.
        // The walls below are still built beside a pool.
        if (!IsWaterPoolContainPosZ(int(i))) {
            const uint32_t quad[6] = {j, j + 8, j + 1, j + 1, j + 8, j + 9};
            std::copy(quad, quad + 6, top.begin() + ptrdiff_t(6 * i));
        }
        const uint32_t walls[12] = {j + 4, j + 6,  j + 14, j + 12, j + 4,  j + 14,
                                    j + 5, j + 15, j + 7,  j + 13, j + 15, j + 5};
        std::copy(walls, walls + 12, sides.begin() + ptrdiff_t(12 * i));
    }
    const uint32_t k = uint32_t(cap);
    const uint32_t front[6] = {k, k + 1, k + 2, k + 1, k + 3, k + 2};
    // The last six slots lie after the final quad, so the cap overwrites none of them.
    std::copy(front, front + 6, top.end() - 6);
    mesh->RecalculateBounds();
    return mesh;
}

// Merges top and walls into one triangle list; their indices can be joined unchanged because the
// sub-meshes share one vertex array. Since the top's skipped quads are dropped, pool holes are
// open in the collider too.
void SolidRoad::UpdateCollider(const qv::Mesh& mesh) {
    auto* collider = GetComponent<qv::MeshCollider>();
    if (!collider) collider = gameObject()->AddComponent<qv::MeshCollider>();
    std::vector<uint32_t> triangles;
    for (size_t s = 0; s < 2 && s < mesh.subMeshes.size(); ++s) {
        const auto& list = mesh.subMeshes[s];
        for (size_t i = 0; i + 2 < list.size(); i += 3) {
            // The entries left at 0 (pool holes, unused tails) are no triangles.
            if (list[i] == list[i + 1] && list[i + 1] == list[i + 2]) continue;
            triangles.insert(triangles.end(), {list[i], list[i + 1], list[i + 2]});
        }
    }
    collider->SetMesh(mesh.positions, std::move(triangles));
}

// Compares the sample's distance along the road with the pool's local z, which presumes a part
// running along local z from its origin. Only direct children count. A pool at z = 20 covers
// distances from 14.05 up to 25.35, which are samples 29 to 50.
bool SolidRoad::IsWaterPoolContainPosZ(int i) const {
    const float d = float(i) * SPACING;
    const qv::Transform* self = transform();
    for (int c = 0; c < self->childCount(); ++c) {
        const qv::Transform* child = self->GetChild(c);
        if (!child->gameObject()->CompareTag(WaterPoolTag)) continue;
        const float z = child->localPosition().z;
        if (z - kPoolHalfLength - kPoolShift <= d && d < z + kPoolHalfLength - kPoolShift)
            return true;
    }
    return false;
}

void SolidRoad::RefreshElements() {
    // The length is a divisor below, so nothing is placed on a road that has not been sampled.
    if (Length() == 0) return;
    // Groups go first, because their Init updates the positions of the elements below them, which
    // are read in the next loop.
    for (GroupElement* group : gameObject()->GetComponentsInChildren<GroupElement>(false))
        if (group->enabled()) group->Init();
    elements.clear();
    for (Element* element : gameObject()->GetComponentsInChildren<Element>(false)) {
        if (!element->enabled()) continue;
        elements.push_back(element);
        const float at = element->Position();
        // A negative position leaves the element where it stands, but it stays in the list and
        // Init still reaches it.
        if (at < 0) continue;
        // At position 5 on a road of length 20, t is 0.25; positions beyond the length end up at
        // the road's end.
        const float t = qv::Clamp01(at / Length());
        element->transform()->SetPositionAndRotation(GetPointAtTime(t), GetDirectionAtTime(t));
    }
}

// A part without control points ends at its own position.
qv::Vec3 SolidRoad::EndPoint() const {
    return points.empty() ? transform()->position() : transform()->TransformPoint(points.back());
}

// World direction of the last control segment. It is zero when the last two points coincide, a
// case Road::ValidateLevelPart tests for.
qv::Vec3 SolidRoad::OutDirection() const {
    if (points.size() < 2) return qv::Vectors::Forward;
    const qv::Vec3 last = transform()->TransformDirection(points[points.size() - 1]);
    const qv::Vec3 before = transform()->TransformDirection(points[points.size() - 2]);
    return SafeNormalize(last - before);
}

qv::Vec3 SolidRoad::GetPointAtTime(float t) {
    const size_t n = evenlySpacedPoints.size();
    if (n == 0) return qv::Vec3(0);
    // Without this case t = 1 would be clamped to the last segment with a blend of 0, giving the
    // sample before the end.
    if (t == 1 || n == 1) return transform()->TransformPoint(evenlySpacedPoints.back());
    // With 21 samples and t = 0.26, a segment is 0.05, the index is 5 and the blend 0.2. These
    // three members are scratch values that the next query overwrites.
    segmentLength = 1.f / float(n - 1);
    indexAtTime = int(std::floor(t / segmentLength));
    percentBetweenIndices = (t - segmentLength * float(indexAtTime)) / segmentLength;
    // Callers keep t in 0..1; rounding must still not step outside the samples.
    const size_t i = size_t(std::clamp(indexAtTime, 0, int(n) - 2));
    const qv::Vec3 local = glm::mix(evenlySpacedPoints[i], evenlySpacedPoints[i + 1],
                                    qv::Clamp01(percentBetweenIndices));
    return transform()->TransformPoint(local);
}

qv::Quat SolidRoad::GetDirectionAtTime(float t) {
    const int count = int(tangents.size());
    if (count < 2) return transform()->rotation();
    segmentLength = 1.f / float(count);
    // The cap at count - 2 keeps i + 1 within tangents.
    indexAtTime = std::min(int(std::ceil(t / segmentLength)), count - 2);
    percentBetweenIndices = (t - segmentLength * float(indexAtTime - 1)) / segmentLength;
    const float f = qv::Clamp01(percentBetweenIndices);
    const size_t i = size_t(std::max(indexAtTime, 0));
    const qv::Vec3 forward =
        transform()->TransformDirection(glm::mix(tangents[i], tangents[i + 1], f));
    // Sampling clears the normals and only CreateRoadMesh refills them, so plain up stands in
    // until then.
    qv::Vec3 up = qv::Vectors::Up;
    if (i + 1 < normals.size())
        up = transform()->TransformDirection(glm::mix(normals[i], normals[i + 1], f));
    // Opposite tangents can blend to zero, which gives no direction to face; the part's own
    // rotation is used instead.
    if (glm::length(forward) < 0.00001f) return transform()->rotation();
    return qv::LookRotation(forward, up);
}

}  // namespace game::RoadCreator
