// Every shipped prefab and level copies to what its file reads: a copy of the loaded template
// writes out field for field as the template does, its references pointing into the copy.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app/engine_setup.h"
#include "engine/assets/object_tree_writer.h"
#include "engine/assets/prefab.h"
#include "engine/assets/resources.h"
#include "engine/core/world.h"
#include "game/register_types.h"
#include "tests/testing/harness.h"

namespace qv::testing {
namespace {

namespace fs = std::filesystem;

// Resource paths of the files that hold an object tree (data tables and materials do not).
std::vector<std::string> ShippedPrefabs() {
    const fs::path resources = fs::path(QV_SOURCE_DIR) / "assets" / "Resources";
    std::vector<std::string> paths;
    for (const auto& entry : fs::recursive_directory_iterator(resources)) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const Json j = Json::parse(text.str(), nullptr, false);
        if (!j.is_object() || !j.contains("name")) continue;
        if (!j.contains("components") && !j.contains("children") && !j.contains("prefab")) continue;
        fs::path relative = fs::relative(entry.path(), resources);
        relative.replace_extension();
        paths.push_back(relative.generic_string());
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

// A copy sets each rotation through the transform, which normalises it again: the last bits of a
// rotation may move (a thousandth of a degree is far below anything authored).
Json RotationsRounded(Json tree) {
    for (Json& angle : tree["rotation"])
        angle = std::round(angle.get<double>() * 1000) / 1000;
    for (Json& child : tree["children"])
        child = RotationsRounded(std::move(child));
    return tree;
}

// The files are shared out over a few cases of a few seconds each.
constexpr int kPrefabCases = 2;

class ShippedPrefabCopies : public ::testing::TestWithParam<int> {};

TEST_P(ShippedPrefabCopies, ACopyWritesWhatTheTemplateReadFromItsFileWrites) {
    RegisterEngineTypes();
    game::RegisterGameTypes();
    World world;
    Resources::ClearCache();
    const std::vector<std::string> all = ShippedPrefabs();
    ASSERT_GT(all.size(), 150u) << "the levels and the prefabs they are built of";
    for (size_t i = size_t(GetParam()); i < all.size(); i += kPrefabCases) {
        SCOPED_TRACE(all[i]);
        LogCapture log;
        auto prefab = Resources::Load<Prefab>(all[i]);
        ASSERT_TRUE(prefab && prefab->root);
        EXPECT_EQ(log.lines(), std::vector<std::string>{});
        const GameObject& original = *prefab->root;
        const std::unique_ptr<GameObject> copy = CloneDetached(&original);
        ASSERT_NE(copy, nullptr);
        // References are written as paths inside the tree written: one still pointing into the
        // template would be written as none.
        const Json patch = Json::diff(RotationsRounded(WriteObjectTree(original, &original)),
                                      RotationsRounded(WriteObjectTree(*copy, copy.get())));
        EXPECT_TRUE(patch.empty()) << patch.dump().substr(0, 2000);
        Resources::Unload<Prefab>(all[i]);
    }
}

INSTANTIATE_TEST_SUITE_P(Quarters, ShippedPrefabCopies, ::testing::Range(0, kPrefabCases));

}  // namespace
}  // namespace qv::testing
