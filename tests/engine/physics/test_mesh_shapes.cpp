// Triangle-mesh shapes: the tree built for a mesh is the tree Bullet builds, and colliders share a
// shape exactly when they are built from the same bytes.
#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>

#include "engine/physics/internal/mesh_shapes.h"
#include "engine/physics/internal/physics_world.h"
#include "tests/engine/physics/physics_fixture.h"

namespace qv::testing {
namespace {

using physics_internal::BuildMeshShape;
using physics_internal::MeshShapeCache;
using physics_internal::PhysicsWorld;

// Reads the tree's fields Bullet keeps to itself (a pointer to a member reached through a class
// of our own is the one lawful way in).
struct TreeFields : btQuantizedBvh {
    static constexpr auto nodes = &TreeFields::m_quantizedContiguousNodes;
    static constexpr auto leaves = &TreeFields::m_quantizedLeafNodes;
    static constexpr auto subtrees = &TreeFields::m_SubtreeHeaders;
    static constexpr auto used = &TreeFields::m_curNodeIndex;
    static constexpr auto headerCount = &TreeFields::m_subtreeHeaderCount;
    static constexpr auto boxMin = &TreeFields::m_bvhAabbMin;
    static constexpr auto boxMax = &TreeFields::m_bvhAabbMax;
    static constexpr auto quantization = &TreeFields::m_bvhQuantization;
    static constexpr auto quantized = &TreeFields::m_useQuantization;
};

bool SameBits(const btVector3& a, const btVector3& b) {
    return std::memcmp(a.m_floats, b.m_floats, 3 * sizeof(float)) == 0;
}

// The first way the two trees differ, or "" when they are the same tree.
std::string TreeDifference(const btQuantizedBvh& a, const btQuantizedBvh& b) {
    if (a.*TreeFields::quantized != b.*TreeFields::quantized) return "quantization on/off";
    if (!SameBits(a.*TreeFields::boxMin, b.*TreeFields::boxMin) ||
        !SameBits(a.*TreeFields::boxMax, b.*TreeFields::boxMax) ||
        !SameBits(a.*TreeFields::quantization, b.*TreeFields::quantization))
        return "box or quantization";
    if (a.*TreeFields::used != b.*TreeFields::used) return "node count";
    if ((a.*TreeFields::leaves).size() != (b.*TreeFields::leaves).size()) return "leaves left";
    const auto& na = a.*TreeFields::nodes;
    const auto& nb = b.*TreeFields::nodes;
    if (na.size() != nb.size()) return "node array size";
    for (int i = 0; i < na.size(); ++i)
        if (std::memcmp(&na[i], &nb[i], sizeof(btQuantizedBvhNode)) != 0)
            return "node " + std::to_string(i);
    const auto& sa = a.*TreeFields::subtrees;
    const auto& sb = b.*TreeFields::subtrees;
    if (sa.size() != sb.size() || a.*TreeFields::headerCount != b.*TreeFields::headerCount)
        return "subtree count";
    for (int i = 0; i < sa.size(); ++i)
        if (std::memcmp(sa[i].m_quantizedAabbMin, sb[i].m_quantizedAabbMin, 6) ||
            std::memcmp(sa[i].m_quantizedAabbMax, sb[i].m_quantizedAabbMax, 6) ||
            sa[i].m_rootNodeIndex != sb[i].m_rootNodeIndex ||
            sa[i].m_subtreeSize != sb[i].m_subtreeSize)
            return "subtree " + std::to_string(i);
    return "";
}

struct Mesh {
    std::vector<float> vertices;
    std::vector<int> indices;
    void Add(float x, float y, float z) { vertices.insert(vertices.end(), {x, y, z}); }
};

// A road slab like the game's: a curving strip, top and sides, four corners a sample.
Mesh Road(int samples, float bend) {
    Mesh m;
    for (int i = 0; i < samples; ++i) {
        const float z = 0.5f * float(i), x = bend * std::sin(0.05f * float(i));
        m.Add(x - 3, 0, z);
        m.Add(x + 3, 0, z);
        m.Add(x - 3, -5, z);
        m.Add(x + 3, -5, z);
    }
    for (int i = 0; i + 1 < samples; ++i) {
        const int j = 4 * i;
        m.indices.insert(m.indices.end(),
                         {j, j + 4, j + 1, j + 1, j + 4, j + 5, j, j + 2, j + 6, j + 6, j + 4, j,
                          j + 1, j + 5, j + 7, j + 7, j + 3, j + 1});
    }
    return m;
}

// A soup of triangles from a fixed seed, many of them long and thin.
Mesh Soup(int triangles) {
    Mesh m;
    uint32_t seed = 12345;
    const auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1 << 24) * 40.f - 20.f;
    };
    for (int t = 0; t < triangles; ++t) {
        const float x = next(), y = next(), z = next();
        for (int k = 0; k < 3; ++k)
            m.Add(x + 0.1f * next(), y + 0.02f * next(), z + next());
        m.indices.insert(m.indices.end(), {3 * t, 3 * t + 1, 3 * t + 2});
    }
    return m;
}

TEST(MeshTreeTest, TheTreeBuiltIsTheTreeBulletBuilds) {
    struct Row {
        const char* name;
        Mesh mesh;
    };
    Mesh one, two, stack, zeros;
    one.Add(0, 0, 0);
    one.Add(1, 0, 0);
    one.Add(0, 0, 1);
    one.indices = {0, 1, 2};
    two = one;
    two.Add(1, 0, 1);
    two.indices.insert(two.indices.end(), {1, 3, 2});
    // Twenty copies of one triangle: every split falls back to the middle.
    for (int t = 0; t < 20; ++t) {
        stack.Add(0, 1, 0);
        stack.Add(2, 1, 0);
        stack.Add(0, 1, 2);
        stack.indices.insert(stack.indices.end(), {3 * t, 3 * t + 1, 3 * t + 2});
    }
    // Corners at +0 and -0 on the box's edge: the box keeps the first one's sign.
    zeros.Add(-0.f, -0.f, 1);
    zeros.Add(0, 2, 0);
    zeros.Add(1, 0, -0.f);
    zeros.Add(0.f, 1, 2);
    zeros.indices = {0, 1, 2, 3, 2, 1};
    const Row rows[] = {
        {"one triangle", one}, {"two triangles", two}, {"a stack", stack},
        {"zeros", zeros},      {"road", Road(400, 4)}, {"straight road", Road(160, 0)},
        {"soup", Soup(700)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Mesh copy = row.mesh;
        btTriangleIndexVertexArray array(int(copy.indices.size() / 3), copy.indices.data(),
                                         3 * sizeof(int), int(copy.vertices.size() / 3),
                                         copy.vertices.data(), 3 * sizeof(float));
        btBvhTriangleMeshShape bullet(&array, true, true);
        auto ours = BuildMeshShape(row.mesh.vertices, row.mesh.indices, Vec3(1));
        ASSERT_TRUE(ours->tree);
        EXPECT_TRUE(SameBits(ours->shape->getLocalAabbMin(), bullet.getLocalAabbMin()));
        EXPECT_TRUE(SameBits(ours->shape->getLocalAabbMax(), bullet.getLocalAabbMax()));
        EXPECT_EQ(ours->shape->getOptimizedBvh(), ours->tree.get());
        EXPECT_EQ(TreeDifference(*ours->tree, *bullet.getOptimizedBvh()), "");
    }
}

TEST(MeshTreeTest, TheMeshBoxIsTheBoxBulletWorksOut) {
    // Corners Bullet's dot products treat apart from their coordinates: not finite, or out of
    // its query box.
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Row {
        const char* name;
        std::vector<float> far;  // the corner unlike the others, lowest in x if Bullet counted it
    };
    const Row rows[] = {
        {"finite", {4, 5, 6}},
        {"infinite x", {inf, 1, 1}},
        {"infinite y", {-9, -inf, 1}},
        {"not a number", {-9, nan, -9}},
        {"beyond the query box", {3e18f, 3e18f, 3e18f}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Mesh m;
        m.Add(0, 0, 0);
        m.Add(1, 0, 2);
        m.Add(row.far[0], row.far[1], row.far[2]);
        m.Add(3e18f, 3e18f, 4e18f);
        m.Add(3e18f, 5e18f, 3e18f);
        m.indices = {0, 1, 2, 2, 3, 4};
        btTriangleIndexVertexArray array(2, m.indices.data(), 3 * sizeof(int), 5, m.vertices.data(),
                                         3 * sizeof(float));
        btBvhTriangleMeshShape bullet(&array, true, false);
        btVector3 lo, hi;
        physics_internal::MeshBounds(array, lo, hi);
        EXPECT_TRUE(SameBits(lo, bullet.getLocalAabbMin()));
        EXPECT_TRUE(SameBits(hi, bullet.getLocalAabbMax()));
    }
}

class MeshShapeTest : public PhysicsTest {
protected:
    void SetUp() override { MeshShapeCache::Shared().Clear(); }
    void TearDown() override { MeshShapeCache::Shared().Clear(); }

    MeshCollider* Piece(const char* name, const Mesh& m, float x) {
        std::vector<Vec3> vertices;
        for (size_t i = 0; i + 2 < m.vertices.size(); i += 3)
            vertices.emplace_back(m.vertices[i], m.vertices[i + 1], m.vertices[i + 2]);
        auto* mc = Object(name, Vec3(x, 0, 0))->AddComponent<MeshCollider>();
        mc->SetMesh(std::move(vertices), std::vector<uint32_t>(m.indices.begin(), m.indices.end()));
        return mc;
    }
    // The Bullet shape the world built for the collider's object.
    static const btCollisionShape* ShapeOf(const Collider* c) {
        const auto& objects = PhysicsSystem::Get()->world()->dynamics()->getCollisionObjectArray();
        for (int i = 0; i < objects.size(); ++i)
            if (PhysicsWorld::OwnerOf(objects[i])->go == c->gameObject())
                return objects[i]->getCollisionShape();
        return nullptr;
    }
};

TEST_F(MeshShapeTest, CollidersShareATreeExactlyWhenBuiltFromTheSameBytes) {
    const Mesh road = Road(40, 2);
    auto* a = Piece("a", road, 0);
    auto* b = Piece("b", road, 20);
    Mesh vertexMoved = road, indexChanged = road;
    vertexMoved.vertices[7] += 1e-3f;
    std::swap(indexChanged.indices[4], indexChanged.indices[5]);
    auto* c = Piece("vertex", vertexMoved, 40);
    auto* d = Piece("index", indexChanged, 60);
    auto* e = Piece("scaled", road, 80);
    e->transform()->SetLocalScale(Vec3(1, 2, 1));
    Step();
    ASSERT_NE(ShapeOf(a), nullptr);
    EXPECT_EQ(ShapeOf(a), ShapeOf(b)) << "the same mesh, one tree";
    for (const Collider* other : {c, d, e}) {
        SCOPED_TRACE(other->name());
        ASSERT_NE(ShapeOf(other), nullptr);
        EXPECT_NE(ShapeOf(other), ShapeOf(a));
    }
    EXPECT_EQ(static_cast<const btBvhTriangleMeshShape*>(ShapeOf(e))->getLocalScaling(),
              btVector3(1, 2, 1));

    // Edited at run time: a new tree; given the first mesh back, the first tree again.
    const btCollisionShape* before = ShapeOf(b);
    b->SetMesh(b->vertices(), {0, 4, 1});
    Step();
    EXPECT_NE(ShapeOf(b), before);
    b->SetMesh(a->vertices(), a->indices());
    Step();
    EXPECT_EQ(ShapeOf(b), before);
    // Scaled at run time: the tree of that scale.
    a->transform()->SetLocalScale(Vec3(1, 2, 1));
    Step();
    EXPECT_EQ(ShapeOf(a), ShapeOf(e));
}

TEST_F(MeshShapeTest, ShapesNoColliderHoldsDoNotPileUp) {
    // Levels of distinct road parts laid and destroyed one after another keep only the recent
    // few alive, and the last level laid again finds its parts built.
    const btCollisionShape* lastPart = nullptr;
    for (int level = 0; level < 5; ++level) {
        std::vector<GameObject*> parts;
        for (int p = 0; p < 4; ++p)
            parts.push_back(Piece("part", Road(10 + 4 * level + p, 1), float(p))->gameObject());
        Step();
        EXPECT_EQ(MeshShapeCache::Shared().Size(), std::min(4u * unsigned(level + 1), 8u));
        lastPart = ShapeOf(parts.back()->GetComponent<MeshCollider>());
        for (GameObject* part : parts)
            Destroy(part);
        Step();
    }
    EXPECT_EQ(MeshShapeCache::Shared().Size(), MeshShapeCache::kRecent);
    auto* again = Piece("again", Road(10 + 4 * 4 + 3, 1), 0);
    Step();
    EXPECT_EQ(ShapeOf(again), lastPart);
    EXPECT_EQ(MeshShapeCache::Shared().Size(), MeshShapeCache::kRecent);
}

}  // namespace
}  // namespace qv::testing
