/*
 * Compares the constants loaded from the game's asset with the layer numbers in code, then checks
 * the defaults used when no asset is found. Both tests depend on two caches, one in Resources and
 * one in GameConst, and both must be emptied before Data is asked to load afresh.
 */
#include "engine/assets/resources.h"
#include "game/core/game_const.h"
#include "game/core/game_constanst.h"
#include "game/core/tags.h"
#include "tests/game/core/core_fixture.h"

namespace game {
namespace {

TEST(GameConstAsset, AgreesWithTheProjectLayers) {
    GameConst::ResetCache();
    qv::Resources::ClearCache();
    const GameConst& c = GameConst::Data();
    EXPECT_EQ(c.playertag, "Player");
    EXPECT_EQ(c.playerLayer, GameConstanst::Player);
    // The player layer is a plain index but this one is a bit mask: a layer with index 3 would be
    // stored as 8.
    EXPECT_EQ(c.elementLayer, 1 << GameConstanst::Element);
    for (int layer : {c.brokenLayer, c.ragdollLayer}) {
        EXPECT_GE(layer, 0);
        EXPECT_LT(layer, 32);
        EXPECT_NE(layer, GameConstanst::Player) << "knocked-loose pieces never pass as the player";
        EXPECT_NE(layer, GameConstanst::Element);
    }
    EXPECT_EQ(&GameConst::Data(), &c) << "loaded once and cached";
    EXPECT_STREQ(Tags::MainCamera, "MainCamera");
}

TEST(GameConstAsset, MissingAssetGivesZeroDefaults) {
    // The assets root is global, so it is remembered here and put back below, with both caches
    // emptied again so that later tests do not get the zero defaults.
    auto root = qv::Resources::assetsRoot();
    auto empty = std::filesystem::temp_directory_path() / "qv_gamecore_no_assets";
    std::filesystem::create_directories(empty);
    qv::Resources::SetAssetsRoot(empty);
    qv::Resources::ClearCache();
    GameConst::ResetCache();
    const GameConst& c = GameConst::Data();
    EXPECT_EQ(c.playertag, "");
    EXPECT_EQ(c.playerLayer, 0);
    EXPECT_EQ(c.elementLayer, 0);
    qv::Resources::SetAssetsRoot(root);
    qv::Resources::ClearCache();
    GameConst::ResetCache();
    std::filesystem::remove_all(empty);
}

}  // namespace
}  // namespace game
