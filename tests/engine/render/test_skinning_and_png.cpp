/*
 * Checks the bone matrices of a skinned mesh as its bones move and disappear, and checks PNG
 * writing by decoding the result again. The PNG test goes through a real temporary file whose name
 * holds the process id, so that test processes running side by side do not overwrite each other's
 * picture.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_loader.h"

namespace qv {
namespace {

TEST(Skinning, MovingABoneMovesItsVerticesAndLostBonesFallBackToRest) {
    World world;
    auto* go = GameObject::Create("body");
    go->transform()->SetPosition({5, 0, 0});
    auto mesh = Mesh::Create(PrimitiveKind::Capsule);
    // With identity bind poses, each matrix is just the bone's pose relative to the renderer. The
    // body's own x of 5 must therefore not appear in the results.
    mesh->bindPoses = {Mat4(1), Mat4(1)};
    go->AddComponent<MeshFilter>()->mesh = mesh;
    auto* skin = go->AddComponent<SkinnedMeshRenderer>();
    auto* hips = GameObject::Create("hips", go->transform());
    auto* chest = GameObject::Create("chest", go->transform());
    skin->bones = {hips->transform(), chest->transform()};
    chest->transform()->SetLocalPosition({0, 0.5f, 0});
    auto m = skin->BoneMatrices();
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(Vec3(m[0] * Vec4(0, 1, 0, 1)), Vec3(0, 1, 0));
    EXPECT_EQ(Vec3(m[1] * Vec4(0, 1, 0, 1)), Vec3(0, 1.5f, 0));  // renderer space, not world
    // Destroyed at once, with no frame stepped. The bone list keeps its length, so index 1 is
    // still valid and gives the identity.
    DestroyImmediate(chest);
    EXPECT_EQ(skin->BoneMatrices()[1], Mat4(1));
    skin->SetBlendShapeWeight(0, 70);
    skin->SetBlendShapeWeight(1, 20);  // only shape 0 exists
    EXPECT_FLOAT_EQ(skin->GetBlendShapeWeight(0), 70);
    EXPECT_FLOAT_EQ(skin->GetBlendShapeWeight(1), 0);
}

TEST(Png, WrittenScreenshotsDecodeToTheSamePixels) {
    // Four different pixels of four bytes each, so swapped channels or rows would fail the
    // comparison.
    std::vector<uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 10, 20, 30, 255};
    auto path = std::filesystem::temp_directory_path() /
                ("qv_render_png_test_" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(WritePng(path.string(), 2, 2, rgba));
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto t = DecodePng(bytes, path.string());
    ASSERT_TRUE(t);
    EXPECT_EQ(t->width, 2);
    EXPECT_EQ(t->pixels, rgba);
    std::filesystem::remove(path);
    // A 3 by 3 picture needs 3 * 3 * 4 = 36 bytes, and the buffer holds 16.
    EXPECT_FALSE(WritePng(path.string(), 3, 3, rgba));  // wrong size
    EXPECT_EQ(DecodePng("not a png", "junk.png"), nullptr);
}

}  // namespace
}  // namespace qv
