#pragma once
// Triangle meshes held on the CPU; the renderer uploads them on first use and again whenever
// `version` changes (procedural meshes such as the road are rebuilt in place).
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/asset.h"
#include "engine/math/math.h"
#include "engine/render/instance_tag.h"

namespace qv {

struct Bounds {
    Vec3 center{0, 0, 0};
    Vec3 extents{0, 0, 0};
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
};

/// Up to four bone influences of one vertex; weights sum to 1.
struct BoneWeight {
    std::array<uint8_t, 4> bones{0, 0, 0, 0};
    std::array<float, 4> weights{1, 0, 0, 0};
};

enum class PrimitiveKind { Box, Sphere, Capsule, Cylinder, Cone, Plane, Torus };

struct Mesh : Asset {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;
    /// Per-vertex colours, multiplied with the material colour; empty means white.
    std::vector<Color> colors;
    /// Index lists, one per sub-mesh (each sub-mesh draws with its own material).
    std::vector<std::vector<uint32_t>> subMeshes;
    /// Blend shape 0: offsets added to positions (and normals) at full weight; empty when none.
    std::vector<Vec3> blendShapeDeltas;
    std::vector<Vec3> blendShapeNormalDeltas;
    /// Skinning: one entry per vertex, and the inverse bind pose of each bone (mesh space to
    /// the bone's space when the mesh was bound). Empty when the mesh is rigid.
    std::vector<BoneWeight> boneWeights;
    std::vector<Mat4> bindPoses;
    Bounds bounds;
    /// Bump after editing so the GPU copy is refreshed.
    uint32_t version = 0;
    /// Tells the GPU cache this mesh from any other (a whole-mesh assignment counts as new).
    InstanceTag tag;

    size_t vertexCount() const { return positions.size(); }
    size_t triangleCount() const;
    /// Recomputes `bounds` from the positions.
    void RecalculateBounds();
    /// Smooth normals from the triangles (area weighted).
    void RecalculateNormals();
    /// Clears everything, keeping the capacity (for meshes rebuilt every level).
    void Clear();
    /// Appends `other` with its vertices moved by `m` (its sub-mesh 0 goes into `subMesh`).
    void Append(const Mesh& other, const Mat4& m, int subMesh = 0);

    /// A shared unit primitive (1 m across, centred on the origin; the plane is 10 x 10 m lying
    /// on y = 0 facing up, the capsule 2 m tall).
    static std::shared_ptr<Mesh> Primitive(PrimitiveKind kind);
    /// A fresh copy of a primitive that can be edited.
    static std::shared_ptr<Mesh> Create(PrimitiveKind kind);
};

// Builders behind Mesh::Create (segment counts keep the low-poly look).
Mesh BuildBox(Vec3 size = {1, 1, 1});
Mesh BuildSphere(float radius = 0.5f, int segments = 12, int rings = 8);
Mesh BuildCapsule(float radius = 0.5f, float height = 2, int segments = 12, int capRings = 4);
Mesh BuildCylinder(float radius = 0.5f, float height = 1, int segments = 12);
Mesh BuildCone(float radius = 0.5f, float height = 1, int segments = 12);
Mesh BuildPlane(Vec2 size = {10, 10}, int cellsX = 1, int cellsZ = 1);
Mesh BuildTorus(float radius = 0.5f, float tube = 0.2f, int segments = 16, int sides = 8);

}  // namespace qv
