// The solid road's centre line, slab mesh, lookups and element placement.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "game/level/group_element.h"
#include "game/level/road_creator/solid_road.h"
#include "tests/game/level/level_fixture.h"

namespace game {
namespace {

using RoadCreator::SolidRoad;

// Builds parts from a few points and checks the sampled centre line, the slab mesh made from it,
// the lookups along it and the elements placed on it. A test fills in the points, pose, children
// or smoothing first, then calls Init and reads the results; the corner test only computes the
// samples, as it needs no mesh. The sample index ties the data together: sample i owns the
// vertices from 8 * i, and the gap after it owns the top indices from 6 * i and the wall indices
// from 12 * i.
class SolidRoadTest : public testing::LevelTest {
protected:
    // Returns the part unbuilt, so that a test can still pose it, add children or change its
    // smoothing before building.
    SolidRoad* MakeRoad(std::vector<qv::Vec3> points, qv::Transform* parent = nullptr) {
        auto* go = qv::GameObject::Create("Part", parent);
        auto* road = go->AddComponent<SolidRoad>();
        road->points = std::move(points);
        return road;
    }
    // Use it only after Init, which fills the mesh filter this reads from.
    static qv::Mesh& MeshOf(SolidRoad* road) { return *road->GetComponent<qv::MeshFilter>()->mesh; }
};

// A failure is reported at these lines and not at the caller's, so loops add a SCOPED_TRACE to
// name the row.
void ExpectNear(const qv::Vec3& a, const qv::Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(SolidRoadTest, StraightPartSamplesEveryHalfUnitAndBuildsASlab) {
    SolidRoad* road = MakeRoad({{0, 0, 0}, {0, 0, 10}});
    road->Init();
    // Both ends are sampled: 10 / 0.5 + 1 = 21.
    ASSERT_EQ(road->evenlySpacedPoints.size(), 21u);
    for (size_t i = 0; i < 21; ++i)
        ExpectNear(road->evenlySpacedPoints[i], {0, 0, 0.5f * float(i)});
    // Length is half a unit per sample and not per gap, so it is 10.5 although the last sample
    // lies at 10.
    EXPECT_FLOAT_EQ(road->Length(), 10.5f);
    EXPECT_TRUE(road->Initialized);

    const qv::Mesh& mesh = MeshOf(road);
    // Eight vertices for each of the 21 samples make 168, and the front cap adds four, numbered
    // 168 to 171.
    ASSERT_EQ(mesh.positions.size(), 8u * 21 + 4);
    ASSERT_EQ(mesh.subMeshes.size(), 3u);
    // The 20 gaps between samples take six indices each; the last six are the front cap.
    EXPECT_EQ(mesh.subMeshes[0].size(), 6u * 21);
    // Two wall quads for each of the 20 gaps make 240 indices, followed by six zeros: 246 in all.
    EXPECT_EQ(mesh.subMeshes[1].size(), 12u * 21 - 6);
    // Two triangles with all corners at vertex 0, which cover no area and draw nothing.
    EXPECT_EQ(mesh.subMeshes[2], std::vector<uint32_t>(6, 0));
    // 6 wide (half-width 3 on each side) and 5 deep.
    ExpectNear(mesh.bounds.min(), {-3, -5, 0});
    ExpectNear(mesh.bounds.max(), {3, 0, 10});

    // The vertex table of one sample: corners, then the same corners again for the walls.
    struct Row {
        int k;
        qv::Vec3 position, normal;
    };
    const Row rows[] = {
        {0, {-3, 0, 5}, {0, 1, 0}},   {1, {3, 0, 5}, {0, 1, 0}},   {2, {-3, -5, 5}, {0, -1, 0}},
        {3, {3, -5, 5}, {0, -1, 0}},  {4, {-3, 0, 5}, {-1, 0, 0}}, {5, {3, 0, 5}, {1, 0, 0}},
        {6, {-3, -5, 5}, {-1, 0, 0}}, {7, {3, -5, 5}, {1, 0, 0}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.k);
        // Sample 10 lies at z 5 and its vertices start at 80.
        ExpectNear(mesh.positions[size_t(8 * 10 + r.k)], r.position);
        ExpectNear(mesh.normals[size_t(8 * 10 + r.k)], r.normal);
    }
    EXPECT_FLOAT_EQ(mesh.uvs[8 * 10 + 1].x, 1);
    // The texture's v is the sample index over the sample count, so the last sample gets 20/21 and
    // not 1.
    EXPECT_FLOAT_EQ(mesh.uvs[8 * 10 + 1].y, 10.f / 21.f);
    EXPECT_EQ(mesh.uvs[8 * 10 + 4], qv::Vec2(0, 0));

    // The front cap copies the first corners and faces along the road.
    for (int k = 0; k < 4; ++k) {
        ExpectNear(mesh.positions[size_t(8 * 21 + k)], mesh.positions[size_t(k)]);
        ExpectNear(mesh.normals[size_t(8 * 21 + k)], {0, 0, 1});
    }
    const auto& top = mesh.subMeshes[0];
    EXPECT_EQ(std::vector<uint32_t>(top.begin(), top.begin() + 6),
              (std::vector<uint32_t>{0, 8, 1, 1, 8, 9}));
    EXPECT_EQ(std::vector<uint32_t>(top.end() - 6, top.end()),
              (std::vector<uint32_t>{168, 169, 170, 169, 171, 170}));
    const auto& walls = mesh.subMeshes[1];
    // The gap from sample 1 to sample 2 uses only the second copy of the corners, 12 to 15 and 20
    // to 23, whose normals point sideways. The even numbers form the left wall and the odd ones
    // the right.
    EXPECT_EQ(std::vector<uint32_t>(walls.begin() + 12, walls.begin() + 24),
              (std::vector<uint32_t>{12, 14, 22, 20, 12, 22, 13, 23, 15, 21, 23, 13}));
    EXPECT_EQ(std::vector<uint32_t>(walls.end() - 6, walls.end()), std::vector<uint32_t>(6, 0));

    // Drawn with the two road materials, and solid to the player.
    EXPECT_GE(road->GetComponent<qv::MeshRenderer>()->materials.size(), 2u);
    auto* collider = road->GetComponent<qv::MeshCollider>();
    ASSERT_NE(collider, nullptr);
    EXPECT_FALSE(collider->isTrigger());
    // 120 for the top, 6 for the cap and 240 for the walls. The zero triangles of the drawn mesh
    // are left out of the collider.
    EXPECT_EQ(collider->indices().size(), size_t(6 * 20 + 6 + 12 * 20));
}

TEST_F(SolidRoadTest, RightAngleCornerIsRoundedAndEndsStayOnTheLine) {
    SolidRoad* road = MakeRoad({{0, 0, 0}, {0, 0, 10}, {10, 0, 10}});
    // On runs of 10 units, 0.2 puts the curve between (0, 0, 8) and (2, 0, 10), the limits used in
    // the loop below.
    road->smooth = 0.2f;
    road->CalculateEvenlySpacedPoints();
    const auto& s = road->evenlySpacedPoints;
    ASSERT_GT(s.size(), 30u);
    ExpectNear(s.front(), {0, 0, 0});
    ExpectNear(s.back(), {10, 0, 10});
    EXPECT_EQ(road->tangents.size(), s.size());
    EXPECT_EQ(road->paths.size(), 3u) << "straight, corner, straight";
    EXPECT_FLOAT_EQ(road->Length(), 0.5f * float(s.size()));

    float nearestToCorner = 1e9f;
    for (size_t i = 0; i < s.size(); ++i) {
        SCOPED_TRACE(i);
        // Straight up to 20 % before the corner; from 20 % after it the run heads for the last
        // point, starting half a unit past the curve's last sample.
        if (s[i].z < 8 - 1e-4f) {
            EXPECT_NEAR(s[i].x, 0, 1e-4f);
        }
        if (s[i].x > 2 + 1e-4f) {
            EXPECT_NEAR(s[i].z, 10, 0.1f);
        }
        EXPECT_NEAR(s[i].y, 0, 1e-5f);
        nearestToCorner = std::min(nearestToCorner, glm::distance(s[i], qv::Vec3(0, 0, 10)));
        if (i > 0) {
            const float step = glm::distance(s[i], s[i - 1]);
            // Two samples at the same place would leave no direction between them. A step may be
            // shorter than half a unit where two pieces of the line meet.
            EXPECT_GT(step, 0.f);
            EXPECT_LE(step, 0.5f + 1e-3f);
        }
        // Every tangent points the way the line goes (a curve's first one is not normalised).
        if (i + 1 < s.size()) {
            EXPECT_GT(glm::dot(road->tangents[i], s[i + 1] - s[i]), 0.f);
        }
    }
    EXPECT_GT(nearestToCorner, 0.5f) << "the corner point itself is cut off";
    // Inside the corner the line bends between the two straight runs.
    bool bent = false;
    // The box lies 0.2 inside the corner's square (x 0 to 2, z 8 to 10), so samples on the
    // straight runs do not count as a bend.
    for (const auto& p : s)
        bent |= p.x > 0.2f && p.x < 1.8f && p.z > 8.2f && p.z < 9.8f;
    EXPECT_TRUE(bent);
}

// A single point gives no direction to build along. The lookups must still answer, with the zero
// point and the forward direction.
TEST_F(SolidRoadTest, FewerThanTwoPointsBuildsNothing) {
    SolidRoad* road = MakeRoad({{0, 0, 0}});
    road->Init();
    EXPECT_TRUE(road->evenlySpacedPoints.empty());
    EXPECT_EQ(road->Length(), 0);
    EXPECT_EQ(road->GetPointAtTime(0.5f), qv::Vec3(0));
    EXPECT_EQ(road->OutDirection(), qv::Vectors::Forward);
}

TEST_F(SolidRoadTest, WaterPoolCutsTheTopSurfaceOnly) {
    SolidRoad* road = MakeRoad({{0, 0, 0}, {0, 0, 100}});
    auto* pool = qv::GameObject::Create("Pool", road->transform());
    // The tag alone marks a pool, and it has to be set before Init because the hole is cut while
    // the mesh is built.
    pool->tag = SolidRoad::WaterPoolTag;
    pool->transform()->SetLocalPosition({0, 0, 50});
    // A differently tagged child at the same place cuts nothing.
    qv::GameObject::Create("Decor", road->transform())->transform()->SetLocalPosition({0, 0, 20});
    road->Init();

    const qv::Mesh& mesh = MeshOf(road);
    const auto& top = mesh.subMeshes[0];
    const auto& walls = mesh.subMeshes[1];
    const int n = int(road->evenlySpacedPoints.size());
    for (int i = 0; i + 1 < n; ++i) {
        SCOPED_TRACE(i);
        const float d = 0.5f * float(i);
        // The hole reaches further before the pool's centre than after it: from 44.05 up to 55.35,
        // so the samples at 44.5 and 55.0 are the outermost inside.
        const bool hole = d >= 50 - 5.95f && d < 50 + 5.35f;
        EXPECT_EQ(road->IsWaterPoolContainPosZ(i), hole);
        bool allZero = true;
        for (int e = 0; e < 6; ++e)
            allZero &= top[size_t(6 * i + e)] == 0;
        // A cut quad keeps its six places as zeros, so the indices of sample i still start at 6 *
        // i behind the hole.
        EXPECT_EQ(allZero, hole);
        // A wall's first index is 8 * i + 4, which is not zero even at the first sample, so a zero
        // here would mean a cut wall.
        EXPECT_NE(walls[size_t(12 * i)], 0u) << "side walls continue under the pool";
    }
    // The hole spans samples 89 (44.5) to 110 (55.0).
    EXPECT_FALSE(road->IsWaterPoolContainPosZ(88));
    EXPECT_TRUE(road->IsWaterPoolContainPosZ(89));
    EXPECT_TRUE(road->IsWaterPoolContainPosZ(110));
    EXPECT_FALSE(road->IsWaterPoolContainPosZ(111));
}

TEST_F(SolidRoadTest, LookupsAtTheEndsAndAlongAMovedPart) {
    SolidRoad* road = MakeRoad({{0, 0, 0}, {0, 0, 10}});
    road->transform()->SetPosition({5, 1, 0});
    road->transform()->SetRotation(qv::Euler(0, 90, 0));  // local +z now points along world +x
    road->Init();
    ExpectNear(road->GetPointAtTime(0), {5, 1, 0});
    // Time 1 is the last sample, 10 units along, and not the 10.5 that Length reports.
    ExpectNear(road->GetPointAtTime(1), {15, 1, 0});
    ExpectNear(road->GetPointAtTime(0.5f), {10, 1, 0});
    ExpectNear(road->EndPoint(), {15, 1, 0});
    ExpectNear(road->OutDirection(), {1, 0, 0});
    for (float t : {0.f, 0.37f, 1.f}) {
        SCOPED_TRACE(t);
        const qv::Quat q = road->GetDirectionAtTime(t);
        ExpectNear(q * qv::Vectors::Forward, {1, 0, 0});
        // Forward alone would let a rolled rotation pass, so up is checked too.
        ExpectNear(q * qv::Vectors::Up, {0, 1, 0});
    }
}

TEST_F(SolidRoadTest, ElementsArePlacedByDistanceAndClampedToThePart) {
    SolidRoad* road = MakeRoad({{0, 0, 0}, {0, 0, 100}});
    auto add = [&](const char* name, float position, qv::Transform* parent) {
        auto* go = qv::GameObject::Create(name, parent);
        // A place away from the line, which shows whether an element was moved at all.
        go->transform()->SetLocalPosition({7, 7, 7});
        auto* e = go->AddComponent<GroupElement>();
        e->position = position;
        return e;
    };
    // Beyond the end of the part, so it is held at the last sample, z 100.
    GroupElement* far = add("Far", 1000, road->transform());
    GroupElement* middle = add("Middle", 50, road->transform());
    // A negative distance means not placed: the element stays where it was put.
    GroupElement* unplaced = add("Unplaced", -1, road->transform());
    GroupElement* group = add("Group", 10, road->transform());
    GroupElement* member = add("Member", 5, group->transform());
    road->Init();

    const float length = road->Length();  // 100.5: half a unit per sample
    ExpectNear(far->transform()->position(), {0, 0, 100});
    // Distance over length gives the time along the part: 50 / 100.5 is about 0.4975, which lands
    // at z 49.75 and not at 50.
    ExpectNear(middle->transform()->position(), {0, 0, 100 * 50 / length});
    ExpectNear(unplaced->transform()->position(), {7, 7, 7});
    // A member's distance counts from its group: 10 + 5 = 15, while LocalPosition keeps the 5.
    EXPECT_FLOAT_EQ(member->Position(), 15);
    EXPECT_EQ(member->LocalPosition(), 5);
    ExpectNear(member->transform()->position(), {0, 0, 100 * 15 / length});
    EXPECT_FLOAT_EQ(group->GetLength(), 15);
    // The nested member is collected together with the four direct children.
    EXPECT_EQ(road->elements.size(), 5u);

    // Once built, moving an element's distance and updating places it again.
    member->SetPosition(20);
    member->UpdatePosition();
    ExpectNear(member->transform()->position(), {0, 0, 100 * 30 / length});
    // Remembers the member's own distance, 20, and not the 30 that includes the group.
    EXPECT_EQ(member->lastPosition, 20);
}

}  // namespace
}  // namespace game
