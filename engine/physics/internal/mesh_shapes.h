#pragma once
// Triangle-mesh shapes kept by the exact bytes they are built from. Colliders with the same
// triangles at the same scale share one shape and its tree (a level played again, a level built
// aside to be checked beside the running one); the tree itself is built by a pass that makes the
// very tree Bullet's own build makes, node for node, at a fraction of its cost.
#include <btBulletDynamicsCommon.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "engine/math/math.h"

namespace qv::physics_internal {

/// One built mesh shape with the arrays its tree reads (the shape points into them).
struct MeshShape {
    std::vector<float> vertices;
    std::vector<int> indices;
    Vec3 scale{1, 1, 1};
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::unique_ptr<btOptimizedBvh> tree;  // when built here; the shape does not own it
    std::unique_ptr<btBvhTriangleMeshShape> shape;
    ~MeshShape();
};

class MeshShapeCache {
public:
    /// The shape of the first `triangles` triangles of `indices` over `vertices`, scaled by
    /// `scale` (every index below vertices.size()): the one built before from the same bytes
    /// while a collider or the recent list still holds it, else a new one.
    std::shared_ptr<btBvhTriangleMeshShape> Get(const std::vector<Vec3>& vertices,
                                                const std::vector<uint32_t>& indices,
                                                size_t triangles, const Vec3& scale);
    /// Shapes still alive that a later Get may hand out.
    size_t Size();
    void Clear();
    /// Off, every Get builds a shape of its own (to compare against).
    void SetEnabled(bool enabled);

    /// The one cache of the process (shapes are read-only once built, so worlds share them).
    static MeshShapeCache& Shared();

    /// Shapes kept alive after their last collider let go: a level's road parts, so a level
    /// started again finds them.
    static constexpr size_t kRecent = 8;

private:
    std::mutex mutex_;
    bool enabled_ = true;
    std::unordered_multimap<uint64_t, std::weak_ptr<MeshShape>> shapes_;
    std::vector<std::shared_ptr<MeshShape>> recent_;
    size_t nextRecent_ = 0;
};

/// A new shape over `mesh` (unscaled when its scaling is one), its tree built as Bullet builds it.
std::unique_ptr<MeshShape> BuildMeshShape(std::vector<float> vertices, std::vector<int> indices,
                                          const Vec3& scale);

/// The quantized tree over `mesh` within the box `aabbMin`..`aabbMax`, equal to the tree
/// `btOptimizedBvh::build` makes from the same mesh and box.
std::unique_ptr<btOptimizedBvh> BuildMeshTree(const btTriangleIndexVertexArray& mesh,
                                              const btVector3& aabbMin, const btVector3& aabbMax);

/// The box a triangle-mesh shape works out for itself from the unscaled `mesh`.
void MeshBounds(const btTriangleIndexVertexArray& mesh, btVector3& aabbMin, btVector3& aabbMax);

}  // namespace qv::physics_internal
