/*
 * Computes bounds and normals for triangle meshes, merges meshes, and builds the primitive shapes.
 * The builders collect vertices and triangles in a Builder, which fixes the winding from the
 * vertex normals, so a shape only has to supply correct outward normals. Sphere, capsule, cylinder
 * and cone revolve a profile around the y axis; the other shapes lay out their own grids or faces.
 * Mesh::Create returns a fresh copy of a shape, Mesh::Primitive one shared through a cache.
 */
#include "engine/render/mesh.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace qv {

// Divides per submesh, so one or two leftover indices never count as a triangle.
size_t Mesh::triangleCount() const {
    size_t n = 0;
    for (auto& s : subMeshes)
        n += s.size() / 3;
    return n;
}

// The extents are half sizes: x running from -1 to 3 gives center 1 and extent 2. A mesh without
// vertices gets default bounds, as there is no first point to start from.
void Mesh::RecalculateBounds() {
    if (positions.empty()) {
        bounds = {};
        return;
    }
    Vec3 lo = positions[0], hi = positions[0];
    for (auto& p : positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    bounds.center = (lo + hi) * 0.5f;
    bounds.extents = (hi - lo) * 0.5f;
}

// The cross products are summed without normalising, so larger triangles weigh more. Only vertices
// shared by index are smoothed together; duplicated positions keep separate normals, which
// preserves hard edges and seams.
void Mesh::RecalculateNormals() {
    normals.assign(positions.size(), Vec3(0));
    for (auto& sub : subMeshes)
        for (size_t i = 0; i + 2 < sub.size(); i += 3) {
            const Vec3 &a = positions[sub[i]], &b = positions[sub[i + 1]],
                       &c = positions[sub[i + 2]];
            // Clockwise triangles seen from the front: this cross product points outward.
            Vec3 n = glm::cross(b - a, c - a);
            for (int k = 0; k < 3; ++k)
                normals[sub[i + size_t(k)]] += n;
        }
    for (auto& n : normals) {
        float len = glm::length(n);
        // Vertices used by no triangle, or only by degenerate ones, would divide by zero; they
        // point up instead.
        n = len > 1e-12f ? n / len : Vec3(0, 1, 0);
    }
}

void Mesh::Clear() {
    positions.clear();
    normals.clear();
    uvs.clear();
    colors.clear();
    // The index lists are emptied but not removed, so the mesh keeps its number of submeshes.
    for (auto& s : subMeshes)
        s.clear();
    blendShapeDeltas.clear();
    blendShapeNormalDeltas.clear();
    boneWeights.clear();
    bindPoses.clear();
    bounds = {};
    ++version;
}

// All of the other mesh's submeshes end up in the one given, while its blend shapes and bone
// weights are not carried over. Normals and uvs already here must be one per vertex, as only
// colours are padded. The other mesh must not be this one, since the loop reads its size while
// this one grows.
void Mesh::Append(const Mesh& other, const Mat4& m, int subMesh) {
    // Taken before any vertex is added: with 24 vertices present, the other mesh's index 3 becomes
    // 27.
    auto base = uint32_t(positions.size());
    // The inverse transpose keeps normals perpendicular under non-uniform scale; the matrix must
    // be invertible.
    glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
    bool hadColors = !colors.empty() || !other.colors.empty();
    // If either mesh has colours, the vertices already here are filled with white first, so the
    // appended colours line up with their own vertices.
    if (hadColors && colors.size() < positions.size())
        colors.resize(positions.size(), Colors::White);
    for (size_t i = 0; i < other.positions.size(); ++i) {
        positions.push_back(Vec3(m * Vec4(other.positions[i], 1)));
        normals.push_back(i < other.normals.size() ? glm::normalize(nm * other.normals[i])
                                                   : Vec3(0, 1, 0));
        uvs.push_back(i < other.uvs.size() ? other.uvs[i] : Vec2(0));
        if (hadColors) colors.push_back(i < other.colors.size() ? other.colors[i] : Colors::White);
    }
    if (subMeshes.size() <= size_t(subMesh)) subMeshes.resize(size_t(subMesh) + 1);
    for (auto& s : other.subMeshes)
        for (uint32_t idx : s)
            subMeshes[size_t(subMesh)].push_back(base + idx);
    RecalculateBounds();
    ++version;
}

// --- Primitive builders ------------------------------------------------------------------------

namespace {

constexpr float kPi = 3.14159265358979f;

struct Builder {
    Mesh mesh;
    // Tri writes to submesh 0 without checking, so it has to exist from the start.
    Builder() { mesh.subMeshes.resize(1); }
    uint32_t Vertex(Vec3 p, Vec3 n, Vec2 uv) {
        mesh.positions.push_back(p);
        mesh.normals.push_back(glm::length(n) > 0 ? glm::normalize(n) : Vec3(0, 1, 0));
        mesh.uvs.push_back(uv);
        return uint32_t(mesh.positions.size() - 1);
    }
    // Emits the triangle wound so its face normal agrees with the vertex normals; degenerate
    // triangles (at the poles of revolved shapes) are dropped.
    void Tri(uint32_t a, uint32_t b, uint32_t c) {
        auto& P = mesh.positions;
        auto& N = mesh.normals;
        // The length is twice the triangle's area, so the test below drops triangles with two
        // corners in one place. The sign of the dot product tells whether the order a, b, c
        // already faces the way the normals do.
        Vec3 face = glm::cross(P[b] - P[a], P[c] - P[a]);
        if (glm::length(face) < 1e-9f) return;
        auto& idx = mesh.subMeshes[0];
        if (glm::dot(face, N[a] + N[b] + N[c]) >= 0)
            idx.insert(idx.end(), {a, b, c});
        else
            idx.insert(idx.end(), {a, c, b});
    }
    // Corners go around the edge in either direction, since Tri settles the winding of each half.
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        Tri(a, b, c);
        Tri(a, c, d);
    }
    // Moves the mesh out, so the builder is not to be used afterwards.
    Mesh Done() {
        mesh.RecalculateBounds();
        return std::move(mesh);
    }
};

struct ProfilePoint {
    float radius, y;
    Vec2 normal;  // (outward, up)
};

// Revolves a profile around the y axis (seam duplicated so uvs wrap cleanly).
void Revolve(Builder& b, const std::vector<ProfilePoint>& profile, int segments) {
    // Only the previous and current rings are kept, because quads join neighbouring profile
    // points. The profile needs at least two points: the v coordinate divides by their count minus
    // one.
    std::vector<uint32_t> prev, cur;
    for (size_t k = 0; k < profile.size(); ++k) {
        cur.clear();
        auto pp = profile[k];
        if (std::abs(pp.radius) < 1e-6f) pp.radius = 0;  // exact poles, so their slivers drop out
        // Runs to segments inclusive: the last vertex repeats the first position but has u 1
        // instead of 0.
        for (int j = 0; j <= segments; ++j) {
            float phi = 2 * kPi * float(j) / float(segments);
            float c = std::cos(phi), s = std::sin(phi);
            cur.push_back(
                b.Vertex({pp.radius * c, pp.y, pp.radius * s},
                         {pp.normal.x * c, pp.normal.y, pp.normal.x * s},
                         {float(j) / float(segments), float(k) / float(profile.size() - 1)}));
        }
        if (k > 0)
            for (int j = 0; j < segments; ++j)
                b.Quad(prev[size_t(j)], cur[size_t(j)], cur[size_t(j) + 1], prev[size_t(j) + 1]);
        std::swap(prev, cur);
    }
}

// Makes its own rim vertices instead of reusing the side's, so the edge stays hard. The facing
// value is 1 or -1, and through the normals it also decides the winding.
void Cap(Builder& b, float radius, float y, float facing, int segments) {
    uint32_t center = b.Vertex({0, y, 0}, {0, facing, 0}, {0.5f, 0.5f});
    std::vector<uint32_t> rim;
    for (int j = 0; j <= segments; ++j) {
        float phi = 2 * kPi * float(j) / float(segments);
        rim.push_back(b.Vertex({radius * std::cos(phi), y, radius * std::sin(phi)}, {0, facing, 0},
                               {0.5f + 0.5f * std::cos(phi), 0.5f + 0.5f * std::sin(phi)}));
    }
    for (int j = 0; j < segments; ++j)
        b.Tri(center, rim[size_t(j)], rim[size_t(j) + 1]);
}

}  // namespace

Mesh BuildBox(Vec3 size) {
    Builder b;
    Vec3 h = size * 0.5f;
    const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vec3& n : normals) {
        // Any axis not parallel to the face normal will do; the cross product then gives the
        // second one. For the +x face of a box sized (2, 4, 6), a is +y, c is -z and the first
        // corner is (1, -2, 3).
        Vec3 a = std::abs(n.y) > 0.5f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
        Vec3 c = glm::cross(a, n);
        Vec3 center = n * h;
        auto corner = [&](float sa, float sc) { return center + a * (sa * h) + c * (sc * h); };
        uint32_t v0 = b.Vertex(corner(-1, -1), n, {0, 0});
        uint32_t v1 = b.Vertex(corner(-1, 1), n, {0, 1});
        uint32_t v2 = b.Vertex(corner(1, 1), n, {1, 1});
        uint32_t v3 = b.Vertex(corner(1, -1), n, {1, 0});
        b.Quad(v0, v1, v2, v3);
    }
    return b.Done();
}

// The profile runs from the top pole to the bottom one, and on a sphere the unit direction is also
// the normal.
Mesh BuildSphere(float radius, int segments, int rings) {
    Builder b;
    std::vector<ProfilePoint> profile;
    for (int i = 0; i <= rings; ++i) {
        float theta = kPi * float(i) / float(rings);
        Vec2 n{std::sin(theta), std::cos(theta)};
        profile.push_back({radius * n.x, radius * n.y, n});
    }
    Revolve(b, profile, segments);
    return b.Done();
}

Mesh BuildCapsule(float radius, float height, int segments, int capRings) {
    Builder b;
    // The height includes both caps: radius 0.5 and height 2 leave 0.5 above and below the centre
    // for the straight part. A height under twice the radius gives a plain sphere.
    float half = std::max(height * 0.5f - radius, 0.f);
    std::vector<ProfilePoint> profile;
    for (int i = 0; i <= capRings; ++i) {
        float theta = 0.5f * kPi * float(i) / float(capRings);
        Vec2 n{std::sin(theta), std::cos(theta)};
        profile.push_back({radius * n.x, half + radius * n.y, n});
    }
    // The equator is repeated at -half, so joining the two halves forms the straight wall. When
    // half is 0 that wall has no area and Tri drops it.
    for (int i = 0; i <= capRings; ++i) {
        float theta = 0.5f * kPi + 0.5f * kPi * float(i) / float(capRings);
        Vec2 n{std::sin(theta), std::cos(theta)};
        profile.push_back({radius * n.x, -half + radius * n.y, n});
    }
    Revolve(b, profile, segments);
    return b.Done();
}

Mesh BuildCylinder(float radius, float height, int segments) {
    Builder b;
    float h = height * 0.5f;
    Revolve(b, {{radius, h, {1, 0}}, {radius, -h, {1, 0}}}, segments);
    Cap(b, radius, h, 1, segments);
    Cap(b, radius, -h, -1, segments);
    return b.Done();
}

Mesh BuildCone(float radius, float height, int segments) {
    Builder b;
    float h = height * 0.5f;
    // Perpendicular to the slope, which runs (radius, -height): radius 3 and height 4 give (0.8,
    // 0.6).
    Vec2 n = glm::normalize(Vec2(height, radius));
    // The apex ring collapses to a point; the degenerate half of each quad there is dropped.
    Revolve(b, {{0, h, n}, {radius, -h, n}}, segments);
    Cap(b, radius, -h, -1, segments);
    return b.Done();
}

// The second component of size runs along z. Cell counts below 1 are raised to 1, which also
// avoids dividing by zero.
Mesh BuildPlane(Vec2 size, int cellsX, int cellsZ) {
    Builder b;
    cellsX = std::max(cellsX, 1);
    cellsZ = std::max(cellsZ, 1);
    for (int z = 0; z <= cellsZ; ++z)
        for (int x = 0; x <= cellsX; ++x) {
            float u = float(x) / float(cellsX), v = float(z) / float(cellsZ);
            b.Vertex({(u - 0.5f) * size.x, 0, (v - 0.5f) * size.y}, {0, 1, 0}, {u, v});
        }
    // Matches the row order above: with two cells across, a row has three vertices and (1, 1) is
    // index 4.
    auto at = [&](int x, int z) { return uint32_t(z * (cellsX + 1) + x); };
    for (int z = 0; z < cellsZ; ++z)
        for (int x = 0; x < cellsX; ++x)
            b.Quad(at(x, z), at(x, z + 1), at(x + 1, z + 1), at(x + 1, z));
    return b.Done();
}

// The radius reaches the middle of the tube, not its outer edge. Both loops include their end
// value, duplicating the seam around the ring and around the tube for the uvs.
Mesh BuildTorus(float radius, float tube, int segments, int sides) {
    Builder b;
    for (int i = 0; i <= segments; ++i) {
        float phi = 2 * kPi * float(i) / float(segments);
        Vec3 dir{std::cos(phi), 0, std::sin(phi)};
        for (int j = 0; j <= sides; ++j) {
            float psi = 2 * kPi * float(j) / float(sides);
            Vec3 n = dir * std::cos(psi) + Vec3(0, std::sin(psi), 0);
            b.Vertex(dir * radius + n * tube, n,
                     {float(i) / float(segments), float(j) / float(sides)});
        }
    }
    auto at = [&](int i, int j) { return uint32_t(i * (sides + 1) + j); };
    for (int i = 0; i < segments; ++i)
        for (int j = 0; j < sides; ++j)
            b.Quad(at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1));
    return b.Done();
}

std::shared_ptr<Mesh> Mesh::Create(PrimitiveKind kind) {
    auto m = std::make_shared<Mesh>();
    switch (kind) {
        case PrimitiveKind::Box:
            *m = BuildBox();
            break;
        case PrimitiveKind::Sphere:
            *m = BuildSphere();
            break;
        case PrimitiveKind::Capsule:
            *m = BuildCapsule();
            break;
        case PrimitiveKind::Cylinder:
            *m = BuildCylinder();
            break;
        case PrimitiveKind::Cone:
            *m = BuildCone();
            break;
        case PrimitiveKind::Plane:
            *m = BuildPlane();
            break;
        case PrimitiveKind::Torus:
            *m = BuildTorus();
            break;
    }
    return m;
}

// Every caller gets the same mesh, so editing it changes it for all of them; Create gives a
// private one. The lock is held while building, so simultaneous first calls build a shape once.
// Both arrays are indexed by the enum value, so a new kind needs a larger cache and a name in the
// matching position.
std::shared_ptr<Mesh> Mesh::Primitive(PrimitiveKind kind) {
    static std::mutex mutex;
    static std::shared_ptr<Mesh> cache[7];
    static const char* names[7] = {"Box",  "Sphere", "Capsule", "Cylinder",
                                   "Cone", "Plane",  "Torus"};
    std::lock_guard lock(mutex);
    auto& m = cache[int(kind)];
    if (!m) {
        m = Create(kind);
        m->resourcePath = std::string("Primitive/") + names[int(kind)];
    }
    return m;
}

}  // namespace qv
