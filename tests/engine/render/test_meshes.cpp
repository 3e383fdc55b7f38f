/*
 * Checks the built-in shapes and the editing of meshes: counts, bounds, facing, lookup by name,
 * appending and the rebuilding of normals. The tests on sharing turn on the difference between
 * Mesh::Primitive, which hands out one shared copy of a kind, and Mesh::Create, which makes a
 * separate mesh. The shape table passes its meshes through a common helper that compares triangle
 * winding with the stored normals.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"

namespace qv {
namespace {

// Every triangle of a closed primitive faces away from its centre, and every normal is unit.
void ExpectOutwardAndUnit(const Mesh& m, const char* name) {
    // Checked first because the loops below use the same indices for positions and normals. A
    // failure here leaves only this helper; the calling test goes on.
    ASSERT_EQ(m.normals.size(), m.positions.size()) << name;
    for (auto& n : m.normals)
        EXPECT_NEAR(glm::length(n), 1.f, 1e-4f) << name;
    int inward = 0;
    for (auto& sub : m.subMeshes)
        for (size_t i = 0; i + 2 < sub.size(); i += 3) {
            Vec3 a = m.positions[sub[i]], b = m.positions[sub[i + 1]], c = m.positions[sub[i + 2]];
            // The cross product points to the side the winding faces. It is compared with the
            // summed vertex normals rather than the direction from the centre, so the check also
            // holds for the flat plane and for the inner side of the torus. A triangle without
            // area gives 0 and is counted as inward.
            Vec3 face = glm::cross(b - a, c - a);
            Vec3 avgNormal = m.normals[sub[i]] + m.normals[sub[i + 1]] + m.normals[sub[i + 2]];
            if (glm::dot(face, avgNormal) <= 0) ++inward;
        }
    EXPECT_EQ(inward, 0) << name;
}

TEST(Primitives, CountsBoundsAndFacing) {
    // Vertex counts are columns times rows: 12 segments around need 13 columns, since the seam is
    // repeated. On the sphere 12 * 8 * 2 = 192 triangles lose 24, because the 12 cells at each
    // pole have one triangle instead of two, leaving 168. The torus has no poles and keeps all
    // 256.
    struct Case {
        PrimitiveKind kind;
        const char* name;
        size_t vertices;
        size_t triangles;
        Vec3 extents;
    } cases[] = {
        {PrimitiveKind::Box, "box", 24, 12, {0.5f, 0.5f, 0.5f}},
        {PrimitiveKind::Sphere, "sphere", 13 * 9, 12 * 8 * 2 - 24, {0.5f, 0.5f, 0.5f}},
        {PrimitiveKind::Capsule, "capsule", 13 * 10, 12 * 9 * 2 - 24, {0.5f, 1.f, 0.5f}},
        {PrimitiveKind::Cylinder, "cylinder", 13 * 2 + 2 * 14, 24 + 24, {0.5f, 0.5f, 0.5f}},
        {PrimitiveKind::Cone, "cone", 13 * 2 + 14, 12 + 12, {0.5f, 0.5f, 0.5f}},
        {PrimitiveKind::Plane, "plane", 4, 2, {5.f, 0.f, 5.f}},
        {PrimitiveKind::Torus, "torus", 17 * 9, 16 * 8 * 2, {0.7f, 0.2f, 0.7f}},
    };
    for (auto& c : cases) {
        auto m = Mesh::Primitive(c.kind);
        EXPECT_EQ(m->vertexCount(), c.vertices) << c.name;
        EXPECT_EQ(m->triangleCount(), c.triangles) << c.name;
        // Extents are half sizes, so the capsule is 2 high and the plane is 10 by 10 with no
        // height.
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(m->bounds.extents[k], c.extents[k], 1e-3f) << c.name;
        EXPECT_NEAR(glm::length(m->bounds.center), 0.f, 1e-4f) << c.name;
        ExpectOutwardAndUnit(*m, c.name);
    }
}

TEST(Primitives, BoxFacesPointAlongTheAxesAndThePlaneFacesUp) {
    auto box = Mesh::Primitive(PrimitiveKind::Box);
    for (size_t i = 0; i < box->positions.size(); ++i) {
        // Each corner lies on the face its normal names.
        float along = glm::dot(box->positions[i], box->normals[i]);
        // The dot product picks the coordinate along the face's own axis with its sign. A normal
        // turned inward would give -0.5.
        EXPECT_NEAR(along, 0.5f, 1e-5f);
    }
    for (auto& n : Mesh::Primitive(PrimitiveKind::Plane)->normals)
        EXPECT_EQ(n, Vec3(0, 1, 0));
}

TEST(Primitives, SharedCopyIsStableAndCreateIsFresh) {
    EXPECT_EQ(Mesh::Primitive(PrimitiveKind::Sphere), Mesh::Primitive(PrimitiveKind::Sphere));
    auto a = Mesh::Create(PrimitiveKind::Sphere), b = Mesh::Create(PrimitiveKind::Sphere);
    EXPECT_NE(a, b);
    EXPECT_NE(a->tag.value(), b->tag.value());
}

TEST(Primitives, AFilterDrawsTheShapeItNamesNow) {
    World world;
    auto* filter = GameObject::Create("shape")->AddComponent<MeshFilter>();
    // These raw pointers own nothing and count on the engine holding on to its shared copies.
    Mesh* box = Mesh::Primitive(PrimitiveKind::Box).get();
    Mesh* sphere = Mesh::Primitive(PrimitiveKind::Sphere).get();
    // The rows run in order on one filter, so a mesh remembered from the previous name would show
    // up as a wrong result. An empty or unknown name gives null, and a good name after it works
    // again.
    const struct {
        const char* name;
        Mesh* expected;
    } rows[] = {{"Box", box},  {"Box", box},        {"Sphere", sphere}, {"Cube", box},
                {"", nullptr}, {"Teapot", nullptr}, {"Sphere", sphere}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        filter->primitive = row.name;
        EXPECT_EQ(filter->sharedMesh(), row.expected);
    }
    filter->mesh = Mesh::Create(PrimitiveKind::Box);  // its own mesh wins over the name
    EXPECT_EQ(filter->sharedMesh(), filter->mesh.get());
}

TEST(Mesh, AppendMovesVerticesAndRebuildingBumpsIdentity) {
    Mesh road;
    Mesh box = BuildBox();
    road.Append(box, glm::translate(Mat4(1), Vec3(0, 0, 10)));
    road.Append(box, glm::translate(Mat4(1), Vec3(0, 0, 20)), 1);
    EXPECT_EQ(road.vertexCount(), 48u);
    ASSERT_EQ(road.subMeshes.size(), 2u);
    // The first box holds vertices 0 to 23, so the indices of the second are shifted by 24.
    EXPECT_EQ(road.subMeshes[1].front(), 24u);
    // The bounds cover both boxes, each reaching 0.5 from its middle: 10 - 0.5 and 20 + 0.5.
    EXPECT_NEAR(road.bounds.min().z, 9.5f, 1e-5f);
    EXPECT_NEAR(road.bounds.max().z, 20.5f, 1e-5f);
    // Two marks of change are checked: Clear raises the version, and assigning a newly built mesh
    // brings another tag.
    uint32_t v = road.version;
    uint64_t tag = road.tag.value();
    road.Clear();
    EXPECT_GT(road.version, v);
    road = BuildPlane();
    EXPECT_NE(road.tag.value(), tag);
}

TEST(Mesh, RecalculateNormalsFollowsTheWinding) {
    Mesh m = BuildPlane({2, 2}, 2, 2);
    // The normals are turned the wrong way first, so only a recalculation from the triangles can
    // make them point up again.
    for (auto& n : m.normals)
        n = Vec3(0, -1, 0);
    m.RecalculateNormals();
    for (auto& n : m.normals)
        EXPECT_NEAR(n.y, 1.f, 1e-5f);
}

}  // namespace
}  // namespace qv
