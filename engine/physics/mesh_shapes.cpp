#include "engine/physics/internal/mesh_shapes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string_view>
#include <utility>

#include "engine/physics/internal/bullet_convert.h"

namespace qv::physics_internal {

namespace {

static_assert(sizeof(Vec3) == 3 * sizeof(float), "vertices are hashed and compared as floats");

const btIndexedMesh& OnlyPart(const btTriangleIndexVertexArray& mesh) {
    return mesh.getIndexedMeshArray()[0];
}

// The corners of triangle `t` as Bullet's mesh reader hands them over (scaled on the way).
void ReadTriangle(const btIndexedMesh& part, const btVector3& scaling, int t, btVector3* tri) {
    const auto* index = reinterpret_cast<const unsigned int*>(part.m_triangleIndexBase +
                                                              t * part.m_triangleIndexStride);
    for (int j = 0; j < 3; ++j) {
        const auto* v =
            reinterpret_cast<const float*>(part.m_vertexBase + index[j] * part.m_vertexStride);
        tri[j].setValue(v[0] * scaling.getX(), v[1] * scaling.getY(), v[2] * scaling.getZ());
    }
}

// Builds the tree by the same steps as Bullet's build (split each range at the mean of its
// triangles' centres on the axis where they spread most, fall back to the middle when a side
// would get under a third), on the same floats in the same order, so it is the same tree. What
// Bullet works out again and again on every level of the tree (each leaf's box read back from
// its quantized form, its centre, the box requantized to merge into its parents) is worked out
// once a leaf here.
class TreeBuilder final : public btOptimizedBvh {
public:
    void Build(const btTriangleIndexVertexArray& mesh, const btVector3& aabbMin,
               const btVector3& aabbMax) {
        m_useQuantization = true;
        setQuantizationValues(aabbMin, aabbMax);
        const btIndexedMesh& part = OnlyPart(mesh);
        const btVector3 scaling = mesh.getScaling();
        const int count = part.m_numTriangles;
        leaves_.resize(size_t(count));
        btVector3 tri[3];
        for (int t = 0; t < count; ++t) {
            ReadTriangle(part, scaling, t, tri);
            btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
            btVector3 hi(-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT);
            for (const btVector3& corner : tri) {
                lo.setMin(corner);
                hi.setMax(corner);
            }
            // A flat box gets a little thickness, as Bullet gives it.
            const btScalar minDimension = btScalar(0.002), halfDimension = btScalar(0.001);
            for (int axis = 0; axis < 3; ++axis)
                if (hi[axis] - lo[axis] < minDimension) {
                    hi[axis] = hi[axis] + halfDimension;
                    lo[axis] = lo[axis] - halfDimension;
                }
            Leaf& leaf = leaves_[size_t(t)];
            quantize(leaf.node.m_quantizedAabbMin, lo, 0);
            quantize(leaf.node.m_quantizedAabbMax, hi, 1);
            leaf.node.m_escapeIndexOrTriangleIndex = t;  // part 0
            const btVector3 readLo = unQuantize(leaf.node.m_quantizedAabbMin);
            const btVector3 readHi = unQuantize(leaf.node.m_quantizedAabbMax);
            const btVector3 center = btScalar(0.5) * (readHi + readLo);
            leaf.center[0] = center.getX();
            leaf.center[1] = center.getY();
            leaf.center[2] = center.getZ();
            quantize(leaf.mergeMin, readLo, 0);
            quantize(leaf.mergeMax, readHi, 1);
        }
        m_quantizedContiguousNodes.resize(2 * count);
        m_curNodeIndex = 0;
        Split(0, count);
        if (m_SubtreeHeaders.size() == 0) {
            btBvhSubtreeInfo& subtree = m_SubtreeHeaders.expand();
            const btQuantizedBvhNode& root = m_quantizedContiguousNodes[0];
            subtree.setAabbFromQuantizeNode(root);
            subtree.m_rootNodeIndex = 0;
            subtree.m_subtreeSize = root.isLeafNode() ? 1 : root.getEscapeIndex();
        }
        m_subtreeHeaderCount = m_SubtreeHeaders.size();
        leaves_.clear();
        leaves_.shrink_to_fit();
    }

private:
    struct Leaf {
        btQuantizedBvhNode node;
        float center[3];
        unsigned short mergeMin[3], mergeMax[3];  // the box as a parent merges it
    };

    // Bullet gives an inner node the smallest box around every leaf below it as a parent merges
    // it (each leaf's box read back and quantized again), starting from the whole tree's box
    // turned inside out; the same box is worked out here from the two children's.
    struct Box {
        unsigned short lo[3], hi[3];
    };

    Box Split(int start, int end) {
        const int count = end - start;
        const int first = m_curNodeIndex;
        Leaf* leaves = leaves_.data();
        if (count == 1) {
            const Leaf& leaf = leaves[start];
            m_quantizedContiguousNodes[m_curNodeIndex++] = leaf.node;
            return {{leaf.mergeMin[0], leaf.mergeMin[1], leaf.mergeMin[2]},
                    {leaf.mergeMax[0], leaf.mergeMax[1], leaf.mergeMax[2]}};
        }
        btScalar mean[3] = {0, 0, 0};
        for (int i = start; i < end; ++i)
            for (int axis = 0; axis < 3; ++axis)
                mean[axis] += leaves[i].center[axis];
        const btScalar perLeaf = btScalar(1.) / btScalar(count);
        for (btScalar& m : mean)
            m *= perLeaf;
        btScalar spread[3] = {0, 0, 0};
        for (int i = start; i < end; ++i)
            for (int axis = 0; axis < 3; ++axis) {
                const btScalar d = leaves[i].center[axis] - mean[axis];
                spread[axis] += d * d;
            }
        const btScalar perDegree = btScalar(1.) / (btScalar(count) - 1);
        for (btScalar& s : spread)
            s *= perDegree;
        const int axis = btVector3(spread[0], spread[1], spread[2]).maxAxis();

        const btScalar splitValue = mean[axis];
        int split = start;
        for (int i = start; i < end; ++i)
            if (leaves[i].center[axis] > splitValue) std::swap(leaves[i], leaves[split++]);
        const int third = count / 3;
        if (split <= start + third || split >= end - 1 - third) split = start + (count >> 1);

        const int inner = m_curNodeIndex++;
        const int left = m_curNodeIndex;
        const Box a = Split(start, split);
        const int right = m_curNodeIndex;
        const Box b = Split(split, end);
        btQuantizedBvhNode& node = m_quantizedContiguousNodes[inner];
        quantize(node.m_quantizedAabbMin, m_bvhAabbMax, 0);
        quantize(node.m_quantizedAabbMax, m_bvhAabbMin, 1);
        Box box;
        for (int k = 0; k < 3; ++k) {
            box.lo[k] = node.m_quantizedAabbMin[k] =
                std::min({node.m_quantizedAabbMin[k], a.lo[k], b.lo[k]});
            box.hi[k] = node.m_quantizedAabbMax[k] =
                std::max({node.m_quantizedAabbMax[k], a.hi[k], b.hi[k]});
        }
        const int size = m_curNodeIndex - first;
        if (size * int(sizeof(btQuantizedBvhNode)) > MAX_SUBTREE_SIZE_IN_BYTES)
            updateSubtreeHeaders(left, right);
        node.m_escapeIndexOrTriangleIndex = -size;
        return box;
    }

    std::vector<Leaf> leaves_;
};

uint64_t HashOf(const std::vector<Vec3>& vertices, const std::vector<uint32_t>& indices,
                size_t triangles, const Vec3& scale) {
    const auto bytes = [](const void* data, size_t size) {
        return std::hash<std::string_view>{}(
            std::string_view(static_cast<const char*>(data), size));
    };
    uint64_t h = bytes(vertices.data(), vertices.size() * sizeof(Vec3));
    h = h * 0x9e3779b97f4a7c15ull ^ bytes(indices.data(), triangles * 3 * sizeof(uint32_t));
    h = h * 0x9e3779b97f4a7c15ull ^ bytes(&scale, sizeof(Vec3));
    return h;
}

bool BuiltFrom(const MeshShape& m, const std::vector<Vec3>& vertices,
               const std::vector<uint32_t>& indices, size_t triangles, const Vec3& scale) {
    return std::memcmp(&m.scale, &scale, sizeof(Vec3)) == 0 &&
           m.vertices.size() == vertices.size() * 3 && m.indices.size() == triangles * 3 &&
           std::memcmp(m.vertices.data(), vertices.data(), vertices.size() * sizeof(Vec3)) == 0 &&
           std::memcmp(m.indices.data(), indices.data(), triangles * 3 * sizeof(uint32_t)) == 0;
}

}  // namespace

void MeshBounds(const btTriangleIndexVertexArray& mesh, btVector3& aabbMin, btVector3& aabbMax) {
    // Bullet takes, along each axis both ways, the first corner reaching furthest (the first of
    // equals, so the sign of a zero is the first corner's), over the triangles within its huge
    // query box. How far a corner reaches along an axis is its coordinate, unless one of its
    // coordinates is not finite: then it is Bullet's dot product, as it comes out.
    const btIndexedMesh& part = OnlyPart(mesh);
    const btVector3 scaling = mesh.getScaling();
    const btVector3 queryMax(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
    const btVector3 queryMin = -queryMax;
    btVector3 direction[6];
    btScalar best[6], support[6];
    for (int k = 0; k < 6; ++k) {
        btVector3 axis(0, 0, 0);
        axis[k / 2] = k % 2 ? btScalar(-1.) : btScalar(1.);
        direction[k] = axis * btMatrix3x3::getIdentity();
        best[k] = -BT_LARGE_FLOAT;
        support[k] = 0;
    }
    btVector3 tri[3];
    for (int t = 0; t < part.m_numTriangles; ++t) {
        ReadTriangle(part, scaling, t, tri);
        if (!TestTriangleAgainstAabb2(tri, queryMin, queryMax)) continue;
        for (const btVector3& corner : tri) {
            const bool finite = std::isfinite(corner.getX()) && std::isfinite(corner.getY()) &&
                                std::isfinite(corner.getZ());
            for (int k = 0; k < 6; ++k) {
                const btScalar along = corner[k / 2];
                const btScalar reach = finite ? (k % 2 ? -along : along) : direction[k].dot(corner);
                if (reach > best[k]) {
                    best[k] = reach;
                    support[k] = along;
                }
            }
        }
    }
    const btScalar margin = 0;  // a concave shape's margin
    for (int axis = 0; axis < 3; ++axis) {
        aabbMax[axis] = support[2 * axis] + margin;
        aabbMin[axis] = support[2 * axis + 1] - margin;
    }
}

std::unique_ptr<btOptimizedBvh> BuildMeshTree(const btTriangleIndexVertexArray& mesh,
                                              const btVector3& aabbMin, const btVector3& aabbMax) {
    auto tree = std::make_unique<TreeBuilder>();
    tree->Build(mesh, aabbMin, aabbMax);
    return tree;
}

MeshShape::~MeshShape() {
    shape.reset();  // before the tree and the arrays it reads
}

std::unique_ptr<MeshShape> BuildMeshShape(std::vector<float> vertices, std::vector<int> indices,
                                          const Vec3& scale) {
    auto m = std::make_unique<MeshShape>();
    m->vertices = std::move(vertices);
    m->indices = std::move(indices);
    m->scale = scale;
    const int triangles = int(m->indices.size() / 3);
    m->array = std::make_unique<btTriangleIndexVertexArray>(
        triangles, m->indices.data(), int(3 * sizeof(int)), int(m->vertices.size() / 3),
        m->vertices.data(), int(3 * sizeof(float)));
    const btVector3 scaling = ToBt(scale);
    if ((btVector3(1, 1, 1) - scaling).length2() > SIMD_EPSILON) {
        // Scaled meshes are rare: Bullet's own build, which sizes its tree to the scale.
        m->shape = std::make_unique<btBvhTriangleMeshShape>(m->array.get(), true, true);
        m->shape->setLocalScaling(scaling);
        return m;
    }
    btVector3 lo, hi;
    MeshBounds(*m->array, lo, hi);
    m->array->setPremadeAabb(lo, hi);
    m->shape = std::make_unique<btBvhTriangleMeshShape>(m->array.get(), true, false);
    m->tree = BuildMeshTree(*m->array, lo, hi);
    m->shape->setOptimizedBvh(m->tree.get());
    return m;
}

std::shared_ptr<btBvhTriangleMeshShape> MeshShapeCache::Get(const std::vector<Vec3>& vertices,
                                                            const std::vector<uint32_t>& indices,
                                                            size_t triangles, const Vec3& scale) {
    const auto build = [&] {
        std::vector<float> floats(vertices.size() * 3);
        std::memcpy(floats.data(), vertices.data(), floats.size() * sizeof(float));
        std::vector<int> ints(indices.begin(), indices.begin() + ptrdiff_t(triangles * 3));
        return std::shared_ptr<MeshShape>(
            BuildMeshShape(std::move(floats), std::move(ints), scale));
    };
    const auto shapeOf = [](const std::shared_ptr<MeshShape>& m) {
        return std::shared_ptr<btBvhTriangleMeshShape>(m, m->shape.get());
    };
    std::lock_guard lock(mutex_);
    if (!enabled_) return shapeOf(build());
    const uint64_t hash = HashOf(vertices, indices, triangles, scale);
    auto [first, last] = shapes_.equal_range(hash);
    for (auto it = first; it != last; ++it)
        if (auto kept = it->second.lock();
            kept && BuiltFrom(*kept, vertices, indices, triangles, scale))
            return shapeOf(kept);
    std::erase_if(shapes_, [](const auto& entry) { return entry.second.expired(); });
    std::shared_ptr<MeshShape> built = build();
    shapes_.emplace(hash, built);
    if (recent_.size() < kRecent)
        recent_.push_back(built);
    else
        recent_[nextRecent_] = built;
    nextRecent_ = (nextRecent_ + 1) % kRecent;
    return shapeOf(built);
}

size_t MeshShapeCache::Size() {
    std::lock_guard lock(mutex_);
    size_t alive = 0;
    for (const auto& entry : shapes_)
        alive += entry.second.expired() ? 0 : 1;
    return alive;
}

void MeshShapeCache::Clear() {
    std::lock_guard lock(mutex_);
    shapes_.clear();
    recent_.clear();
    nextRecent_ = 0;
}

void MeshShapeCache::SetEnabled(bool enabled) {
    std::lock_guard lock(mutex_);
    enabled_ = enabled;
}

MeshShapeCache& MeshShapeCache::Shared() {
    static MeshShapeCache cache;
    return cache;
}

}  // namespace qv::physics_internal
