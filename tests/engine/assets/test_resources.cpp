/*
 * Checks how resources are found, cached, dropped and read from below the assets root, for
 * prefabs, texts and data assets. The cache is keyed by path and type together, and it and the
 * root are static state shared by the whole process, so TearDown puts both back. Tests that expect
 * a fresh load hold on to the old object while they compare.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include "engine/assets/prefab.h"
#include "engine/assets/resources.h"
#include "engine/assets/text_asset.h"
#include "tests/engine/assets/test_components.h"
#include "tests/testing/harness.h"

namespace qv::testing {
namespace {

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override { UseAssetFixtures(); }
    // The root is reset as well as the cache, because one test leaves it pointing at a directory
    // it has deleted.
    void TearDown() override {
        Resources::ClearCache();
        Resources::SetAssetsRoot(FixturesRoot());
    }
    LogCapture log;
};

TEST_F(ResourcesTest, TheCacheReturnsTheSameObjectUntilCleared) {
    auto a = Resources::Load<Prefab>("Prefabs/Gate");
    auto b = Resources::Load<Prefab>("Prefabs/Gate");
    ASSERT_TRUE(a);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->resourcePath, "Prefabs/Gate");
    // The same path as another type is another asset.
    auto text = Resources::Load<TextAsset>("Prefabs/Gate");
    ASSERT_TRUE(text);
    // The text asset holds the raw JSON of the file, quotes included.
    EXPECT_NE(text->text.find("\"Gate\""), std::string::npos);
    Resources::ClearCache();
    auto c = Resources::Load<Prefab>("Prefabs/Gate");
    // The old prefab is still held by a, so its address cannot be reused and a different pointer
    // proves a new load.
    EXPECT_NE(c, a);
    EXPECT_EQ(a->root->name, "Gate");  // holders keep what they loaded
}

TEST_F(ResourcesTest, UnloadDropsOneAssetOfOneType) {
    auto prefab = Resources::Load<Prefab>("Prefabs/Gate");
    auto text = Resources::Load<TextAsset>("Prefabs/Gate");
    ASSERT_TRUE(prefab && text);
    Resources::Unload<Prefab>("Prefabs/Gate");
    Resources::Unload<Prefab>("Prefabs/NeverLoaded");  // nothing to drop: no harm
    auto again = Resources::Load<Prefab>("Prefabs/Gate");
    ASSERT_TRUE(again);
    EXPECT_NE(again, prefab) << "read from its file again";
    EXPECT_EQ(prefab->root->name, "Gate") << "the holder keeps its copy";
    EXPECT_EQ(Resources::Load<TextAsset>("Prefabs/Gate"), text) << "the other type stays cached";
}

TEST_F(ResourcesTest, EndingsAreTriedInOrder) {
    EXPECT_TRUE(Resources::Exists(typeid(TextAsset), "Text/Note"));
    // The type decides which file endings count, so a path that exists as a text need not exist as
    // a prefab.
    EXPECT_FALSE(Resources::Exists(typeid(Prefab), "Text/Note"));
    EXPECT_EQ(Resources::Load<Prefab>("Text/Note"), nullptr);
}

TEST_F(ResourcesTest, ReadsAssetFilesBelowTheRootOnly) {
    std::string text;
    // The path is given with its ending and starts at the root itself, not at its Resources
    // folder.
    EXPECT_TRUE(Resources::ReadAssetFile("Scenes/build.json", text));
    EXPECT_NE(text.find("Gameplay"), std::string::npos);
    EXPECT_FALSE(Resources::ReadAssetFile("Scenes/none.json", text));
    // A missing file is only reported by the return value. The path that climbs out of the root,
    // below, is logged too.
    EXPECT_TRUE(log.lines().empty());
    EXPECT_FALSE(Resources::ReadAssetFile("../CMakeLists.txt", text));
    EXPECT_TRUE(log.Contains("\"../CMakeLists.txt\" is refused"));
}

TEST_F(ResourcesTest, DataAssetsReadReflectedFields) {
    auto tuning = Resources::Load<TestTuning>("Data/Tuning");
    ASSERT_TRUE(tuning);
    EXPECT_FLOAT_EQ(tuning->gravity, 20);
    EXPECT_EQ(tuning->title, "Moon");
    EXPECT_EQ(tuning->lives, 3);  // missing: the default
    EXPECT_TRUE(log.Contains("Data/Tuning.json: /wind: unknown field of TestTuning"));
    // Only the unknown field is reported; the missing lives field passes without a message.
    EXPECT_EQ(log.lines().size(), 1u);

    // DataAsset wraps a plain struct that is no asset itself and keeps it in value.
    auto shop = Resources::Load<DataAsset<TestPlainData>>("Data/Shop");
    ASSERT_TRUE(shop);
    EXPECT_EQ(shop->value.prices, (std::vector<int>{10, 20, 30}));
    EXPECT_EQ(shop->value.coins, 5);
    EXPECT_EQ(Resources::Load<TestTuning>("Data/Nothing"), nullptr);
}

TEST_F(ResourcesTest, AnotherRootIsReadAfresh) {
    auto dir =
        std::filesystem::temp_directory_path() / ("qv_assets_root_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "Resources/Prefabs");
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is loaded.
    std::ofstream(dir / "Resources/Prefabs/Gate.json") << R"({"name": "Elsewhere"})";
    // Puts the path into the cache under the old root. If the cache outlived the change of root,
    // the next load would return this Gate and not "Elsewhere".
    auto fixture = Resources::Load<Prefab>("Prefabs/Gate");
    Resources::SetAssetsRoot(dir);
    auto other = Resources::Load<Prefab>("Prefabs/Gate");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->root->name, "Elsewhere");
    EXPECT_EQ(Resources::assetsRoot(), dir);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace qv::testing
