/*
 * Builds the low-poly meshes of a body in code and gives one to its object on Awake. Torso and
 * limbs are stacks of rings turned round the y axis by Lathe, with a blend shape that adds girth;
 * the torso is also skinned to two bones, and the head is a plain ball without a blend shape.
 * Colour comes from the u coordinate, one palette column for each band or quad. Build picks the
 * shape by part name and keeps the result, so equal requests share one mesh.
 */
#include "game/run/body_mesh.h"

#include <cmath>
#include <map>
#include <tuple>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/reflection_json.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"

namespace game {

QV_REFLECT(BodyMesh) {
    t.Field("part", &BodyMesh::part)
        .Field("side", &BodyMesh::side)
        .Field("hipsRest", &BodyMesh::hipsRest)
        .Field("spineRest", &BodyMesh::spineRest);
}

namespace {

constexpr float kPi = 3.14159265f;

// One ring of a lathed part: height, radius, the girth added at full blend, and the palette
// column of the band that starts at this ring.
struct Ring {
    float y, r, girth, u;
};

// A lathe around the y axis, one quad per band and segment with its own corners (flat look,
// clean colour bands). `weightOf` gives the two-bone skin weight of spine at height y.
struct Lathe {
    qv::Mesh mesh;
    std::vector<uint32_t> indices;

    // Appends to the mesh, so it can be called more than once before Finish. Rings are joined
    // pairwise: n rings give n - 1 bands, each coloured by its first ring, so the last ring's
    // colour is not used. With 10 rings and 12 segments that is 9 * 12 = 108 quads, or 432
    // vertices.
    void Add(const std::vector<Ring>& rings, int segments, qv::Vec3 shift,
             float (*spineWeight)(float), bool skinned) {
        for (size_t b = 0; b + 1 < rings.size(); ++b) {
            const Ring& lo = rings[b];
            const Ring& hi = rings[b + 1];
            for (int s = 0; s < segments; ++s) {
                float a0 = 2 * kPi * float(s) / float(segments);
                float a1 = 2 * kPi * float(s + 1) / float(segments);
                qv::Vec3 d0(qv::Sin(a0), 0, qv::Cos(a0)), d1(qv::Sin(a1), 0, qv::Cos(a1));
                const qv::Vec3 corners[4] = {
                    d0 * lo.r + qv::Vec3(0, lo.y, 0), d1 * lo.r + qv::Vec3(0, lo.y, 0),
                    d1 * hi.r + qv::Vec3(0, hi.y, 0), d0 * hi.r + qv::Vec3(0, hi.y, 0)};
                // At full blend a corner moves out by its ring's girth and sideways by the shift.
                // Rings of zero radius, the closed tips, take only 0.6 of the shift: 0.276 instead
                // of 0.46 for an arm with side 1.
                const qv::Vec3 deltas[4] = {d0 * lo.girth + shift * (lo.r > 0 ? 1.f : 0.6f),
                                            d1 * lo.girth + shift * (lo.r > 0 ? 1.f : 0.6f),
                                            d1 * hi.girth + shift * (hi.r > 0 ? 1.f : 0.6f),
                                            d0 * hi.girth + shift * (hi.r > 0 ? 1.f : 0.6f)};
                uint32_t base = uint32_t(mesh.positions.size());
                for (int k = 0; k < 4; ++k) {
                    mesh.positions.push_back(corners[k]);
                    mesh.normals.push_back(glm::normalize(k == 0 || k == 3 ? d0 : d1));
                    mesh.uvs.push_back({lo.u, 0.5f});
                    mesh.blendShapeDeltas.push_back(deltas[k]);
                    // Zero, but still pushed, so that this array keeps one entry for each vertex.
                    mesh.blendShapeNormalDeltas.push_back({0, 0, 0});
                    if (skinned) {
                        qv::BoneWeight w;
                        float sw = spineWeight(corners[k].y);
                        w.bones = {0, 1, 0, 0};
                        // The two weights add up to 1; bones 0 and 1 are the hips and the spine,
                        // in the order of the torso's bind poses.
                        w.weights = {1 - sw, sw, 0, 0};
                        mesh.boneWeights.push_back(w);
                    }
                }
                // Counter-clockwise seen from outside (x right, y up, z forward).
                for (uint32_t i : {0u, 2u, 1u, 0u, 3u, 2u})
                    indices.push_back(base + i);
            }
        }
    }

    // Call it last and once: the bounds must cover the final positions, and the mesh is moved out
    // of the lathe.
    std::shared_ptr<qv::Mesh> Finish() {
        mesh.subMeshes = {indices};
        mesh.RecalculateBounds();
        return std::make_shared<qv::Mesh>(std::move(mesh));
    }
};

float TorsoSpineWeight(float y) {
    // Below the waist the hips carry the torso, above the chest the spine; between they share.
    float t = (y - 1.0f) / 0.3f;
    return t < 0 ? 0.f : t > 1 ? 1.f : t * t * (3 - 2 * t);
}
float NoWeight(float) {
    // Only fills the parameter: Add does not call it for parts that are not skinned.
    return 0;
}

std::shared_ptr<qv::Mesh> Torso(const qv::Vec3& hipsRest, const qv::Vec3& spineRest) {
    using B = BodyMesh;
    // Heights share one space with the bones' rest offsets, which the bind poses below depend on.
    // The zero radii at both ends close the shape.
    const std::vector<Ring> rings = {
        {0.70f, 0.00f, 0.00f, B::kTrousers}, {0.76f, 0.22f, 0.30f, B::kTrousers},
        {0.90f, 0.30f, 0.52f, B::kTrousers}, {1.06f, 0.32f, 0.66f, B::kAccent},
        {1.12f, 0.32f, 0.68f, B::kShirt},    {1.34f, 0.32f, 0.70f, B::kShirt},
        {1.58f, 0.31f, 0.58f, B::kShirt},    {1.78f, 0.27f, 0.42f, B::kShirt},
        {1.90f, 0.18f, 0.22f, B::kSkin},     {1.96f, 0.00f, 0.00f, B::kSkin}};
    Lathe lathe;
    lathe.Add(rings, 12, {0, 0, 0}, TorsoSpineWeight, true);
    // Bones at rest have no rotation: the bind pose is the inverse of their rest offset.
    lathe.mesh.bindPoses = {glm::translate(qv::Mat4(1.f), -hipsRest),
                            glm::translate(qv::Mat4(1.f), -spineRest)};
    return lathe.Finish();
}

std::shared_ptr<qv::Mesh> Limb(bool arm, float side) {
    using B = BodyMesh;
    // Hanging down from the pivot at the origin.
    std::vector<Ring> rings;
    qv::Vec3 shift;
    if (arm) {
        rings = {{0.06f, 0.00f, 0.0f, B::kShirt},   {0.02f, 0.11f, 0.08f, B::kShirt},
                 {-0.30f, 0.10f, 0.08f, B::kShirt}, {-0.34f, 0.09f, 0.06f, B::kSkin},
                 {-0.56f, 0.08f, 0.05f, B::kSkin},  {-0.62f, 0.10f, 0.05f, B::kSkin},
                 {-0.72f, 0.00f, 0.0f, B::kSkin}};
        // Moves the arm sideways as the blend widens the torso; the sign of side picks the
        // direction.
        shift = {0.46f * side, 0, 0};
    } else {
        rings = {{0.04f, 0.00f, 0.0f, B::kTrousers},   {0.00f, 0.13f, 0.10f, B::kTrousers},
                 {-0.62f, 0.11f, 0.08f, B::kTrousers}, {-0.66f, 0.12f, 0.06f, B::kShoes},
                 {-0.80f, 0.13f, 0.06f, B::kShoes},    {-0.84f, 0.00f, 0.0f, B::kShoes}};
        shift = {0.22f * side, 0, 0};
    }
    Lathe lathe;
    lathe.Add(rings, 8, shift, NoWeight, false);
    if (!arm) {
        // A toe cap so the feet point forward.
        const std::vector<Ring> toe = {{-0.84f, 0.0f, 0.0f, B::kShoes},
                                       {-0.84f, 0.10f, 0.05f, B::kShoes},
                                       {-0.70f, 0.10f, 0.05f, B::kShoes},
                                       {-0.68f, 0.0f, 0.0f, B::kShoes}};
        // Marks where the toe begins, so the loop below leaves the leg's own vertices alone.
        size_t first = lathe.mesh.positions.size();
        lathe.Add(toe, 8, shift, NoWeight, false);
        for (size_t i = first; i < lathe.mesh.positions.size(); ++i) {
            qv::Vec3& p = lathe.mesh.positions[i];
            // Stretched and pushed forward: the cap's z range of -0.10..0.10 becomes 0.01..0.23.
            p = {p.x, p.y, p.z * 1.1f + 0.12f};
        }
    }
    return lathe.Finish();
}

std::shared_ptr<qv::Mesh> Head() {
    // A low-poly ball resting on the neck point (the origin), with two dark eyes facing +z.
    const float r = 0.42f;
    const int segments = 16, rings = 10;
    qv::Mesh mesh;
    std::vector<uint32_t> indices;
    auto dir = [&](int ring, int seg) {
        float v = kPi * float(ring) / float(rings);
        float a = 2 * kPi * float(seg) / float(segments);
        // Ring 0 is the bottom of the ball and the last ring its top; segment 0 faces +z.
        return qv::Vec3(qv::Sin(v) * qv::Sin(a), -qv::Cos(v), qv::Sin(v) * qv::Cos(a));
    };
    const qv::Vec3 eyes[2] = {glm::normalize(qv::Vec3(0.36f, 0.12f, 0.92f)),
                              glm::normalize(qv::Vec3(-0.36f, 0.12f, 0.92f))};
    for (int ring = 0; ring < rings; ++ring)
        for (int seg = 0; seg < segments; ++seg) {
            const qv::Vec3 d[4] = {dir(ring, seg), dir(ring, seg + 1), dir(ring + 1, seg + 1),
                                   dir(ring + 1, seg)};
            qv::Vec3 mid = glm::normalize(d[0] + d[1] + d[2] + d[3]);
            float u = BodyMesh::kSkin;
            for (const qv::Vec3& e : eyes)
                if (glm::dot(mid, e) > 0.975f) u = BodyMesh::kEyes;
            uint32_t base = uint32_t(mesh.positions.size());
            for (const qv::Vec3& k : d) {
                // The centre sits at 0.92 of the radius, so the ball dips about 0.03 below the
                // neck point and leaves no gap.
                mesh.positions.push_back(k * r + qv::Vec3(0, r * 0.92f, 0));
                mesh.normals.push_back(k);
                mesh.uvs.push_back({u, 0.5f});
            }
            for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
                indices.push_back(base + i);
        }
    mesh.subMeshes = {indices};
    mesh.RecalculateBounds();
    return std::make_shared<qv::Mesh>(std::move(mesh));
}

}  // namespace

std::shared_ptr<qv::Mesh> BodyMesh::Build(const std::string& part, float side,
                                          const qv::Vec3& hipsRest, const qv::Vec3& spineRest) {
    using Key = std::tuple<std::string, float, float, float>;
    // Lives as long as the program and hands out the same pointer for equal keys, so changing a
    // returned mesh changes it on every body that uses it.
    static std::map<Key, std::shared_ptr<qv::Mesh>> cache;
    auto& slot = cache[Key{part, side, hipsRest.y, spineRest.y}];
    // An unknown part leaves its slot null, so a repeated request falls through the tests again
    // and returns null again.
    if (slot) return slot;
    if (part == "torso")
        slot = Torso(hipsRest, spineRest);
    else if (part == "arm")
        slot = Limb(true, side);
    else if (part == "leg")
        slot = Limb(false, side);
    else if (part == "head")
        slot = Head();
    return slot;
}

void BodyMesh::Awake() {
    auto mesh = Build(part, side, hipsRest, spineRest);
    if (!mesh) {
        qv::Log::Warning("body part \"", part, "\" is unknown on ", name());
        return;
    }
    // An existing filter is reused; one is added only when the object has none.
    if (auto* filter = GetComponent<qv::MeshFilter>())
        filter->mesh = mesh;
    else
        gameObject()->AddComponent<qv::MeshFilter>()->mesh = mesh;
}

}  // namespace game
