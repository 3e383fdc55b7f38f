/*
 * Loads scenes through SceneManager from the fixture files, and checks activation, references
 * between roots, single and additive loads, reloading and the text dump. Loading is spread over
 * frames: a test asks for a scene, steps the world, and only then looks at the result. Static
 * probe counters show which objects woke or were destroyed, and handles show whether an object
 * outlived a load.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/assets/resources.h"
#include "engine/assets/scene_loader.h"
#include "engine/core/reflection_json.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "tests/engine/assets/test_components.h"
#include "tests/testing/harness.h"

namespace qv::testing {
namespace {

class SceneLoadingTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseAssetFixtures();
        // Comes after the fixtures are in place, since the build list is taken from them. A
        // failure here keeps the test body from running.
        ASSERT_TRUE(InstallSceneLoader());
    }
    void TearDown() override { Resources::ClearCache(); }
    // Accepts a null scene, so the result of a lookup by name can be passed straight in; an
    // unknown name gives null too.
    static GameObject* Root(Scene* scene, const std::string& name) {
        if (!scene) return nullptr;
        for (GameObject* r : scene->GetRootGameObjects())
            if (r->name == name) return r;
        return nullptr;
    }
    // Steps two frames so that the load has finished when the caller looks at the active scene.
    void Load(const char* name, LoadSceneMode mode = LoadSceneMode::Single) {
        SceneManager::LoadScene(name, mode);
        StepFrames(world, 2);
    }
    World world;
    LogCapture log;
};

TEST_F(SceneLoadingTest, TheBuildListComesFromTheAssets) {
    // The order matters, as the position is the build index: Gameplay is second and so has index
    // 1.
    EXPECT_EQ(SceneManager::buildList(),
              (std::vector<std::string>{"Boot", "Gameplay", "Overlay", "Broken"}));
}

TEST_F(SceneLoadingTest, HeldActivationWaitsAtNinetyPercent) {
    std::vector<std::string> loaded;
    SceneManager::AddSceneLoaded([&](Scene* s, LoadSceneMode) { loaded.push_back(s->name()); });
    auto op = SceneManager::LoadSceneAsync("Gameplay");
    ASSERT_TRUE(op);
    // Has to be set before the first step, or the scene would activate as soon as it was ready.
    op->allowSceneActivation = false;
    // Five frames are more than the two a normal load gets here, so the operation is being held
    // and is not merely slow.
    StepFrames(world, 5);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(TestProbe::awakes, 0);  // built, but nothing woke up
    EXPECT_TRUE(loaded.empty());
    // Until it is activated the scene cannot be found by name either.
    EXPECT_EQ(SceneManager::GetSceneByName("Gameplay"), nullptr);

    op->allowSceneActivation = true;
    // One frame after the release is enough for activation, the loaded callback and the probe's
    // awake.
    StepFrames(world, 1);
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.f);
    EXPECT_EQ(loaded, (std::vector<std::string>{"Gameplay"}));
    EXPECT_EQ(TestProbe::awakes, 1);
    Scene* scene = SceneManager::GetActiveScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->name(), "Gameplay");
    EXPECT_EQ(scene->buildIndex(), 1);
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

TEST_F(SceneLoadingTest, ReferencesAcrossRootsStartWithTheRootName) {
    Load("Gameplay");
    Scene* scene = SceneManager::GetActiveScene();
    GameObject* hud = Root(scene, "Hud");
    GameObject* level = Root(scene, "Level");
    ASSERT_TRUE(hud && level);
    auto* g = hud->GetComponent<TestGate>();
    EXPECT_EQ(g->self.Get(), hud);
    // In a scene file a path begins with the name of a root object, so the Hud can point into the
    // Level tree.
    EXPECT_EQ(g->fill.Get(), level->transform()->Find("Gate1/Bar/Fill")->gameObject());
    EXPECT_EQ(g->label.Get(),
              level->transform()->Find("Gate1/Label")->gameObject()->GetComponent<TestLabel>());
    // The nested prefab's own references point into its copy in the scene.
    GameObject* gate = level->transform()->Find("Gate1")->gameObject();
    EXPECT_EQ(gate->GetComponent<TestGate>()->self.Get(), gate);
    EXPECT_EQ(gate->scene(), scene);
}

TEST_F(SceneLoadingTest, SingleLoadsKeepOnlyPersistentObjects) {
    Load("Boot");
    Scene* boot = SceneManager::GetActiveScene();
    // Handles turn false when their object is destroyed, so they can still be tested after the
    // load; a raw pointer to the camera would dangle.
    Handle<GameObject> keeper = Root(boot, "Keeper");
    Handle<GameObject> camera = Root(boot, "BootCamera");
    ASSERT_TRUE(keeper && camera);
    DontDestroyOnLoad(keeper.Get());
    Load("Gameplay");
    EXPECT_TRUE(keeper);
    EXPECT_FALSE(camera);
    EXPECT_EQ(keeper->scene(), world.persistentScene());
    EXPECT_EQ(TestProbe::destroys, 0);
    // The persistent scene is not counted among the loaded scenes, although it now holds the
    // keeper.
    EXPECT_EQ(SceneManager::loadedScenes().size(), 1u);
}

TEST_F(SceneLoadingTest, AdditiveScenesLoadBesideAndUnload) {
    Load("Gameplay");
    Load("Overlay", LoadSceneMode::Additive);
    EXPECT_EQ(SceneManager::loadedScenes().size(), 2u);
    // An additive load does not take over as the active scene.
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Gameplay");
    Handle<GameObject> popup = Root(SceneManager::GetSceneByName("Overlay"), "Popup");
    ASSERT_TRUE(popup);
    // One probe from Gameplay and one from Overlay.
    EXPECT_EQ(TestProbe::awakes, 2);

    std::vector<std::string> unloaded;
    SceneManager::AddSceneUnloaded([&](Scene* s) { unloaded.push_back(s->name()); });
    auto op = SceneManager::UnloadSceneAsync("Overlay");
    ASSERT_TRUE(op);
    StepFrames(world, 1);
    EXPECT_TRUE(op->isDone());
    EXPECT_FALSE(popup);
    // Only the Overlay's probe goes; the one in Gameplay lives on.
    EXPECT_EQ(TestProbe::destroys, 1);
    EXPECT_EQ(unloaded, (std::vector<std::string>{"Overlay"}));
    EXPECT_EQ(SceneManager::GetSceneByName("Overlay"), nullptr);
    EXPECT_NE(Root(SceneManager::GetSceneByName("Gameplay"), "Hud"), nullptr);
}

TEST_F(SceneLoadingTest, AMalformedSceneLoadsEmptyAndSaysWhere) {
    Load("Broken");
    Scene* scene = SceneManager::GetActiveScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->name(), "Broken");
    // Unlike a malformed prefab, which loads as null, a malformed scene still becomes the active
    // one, with no roots.
    EXPECT_EQ(scene->rootCount(), 0);
    EXPECT_TRUE(log.Contains("Scenes/Broken.json: malformed JSON at line 2, column 1"));
}

// Loading a scene again (a level change reloads the play scene) builds new objects from what
// the file says now: the objects of the load before are gone, the new ones' references point
// into the new copy, and an edited file is read as edited.
TEST_F(SceneLoadingTest, EachLoadBuildsTheSceneAfreshFromItsFile) {
    namespace fs = std::filesystem;
    const fs::path root =
        fs::temp_directory_path() / ("qv_scene_reload_" + std::to_string(getpid()));
    // Clears what an earlier run with the same process id may have left: a recursive copy without
    // an overwrite option fails on files that already exist.
    fs::remove_all(root);
    fs::copy(FixturesRoot(), root, fs::copy_options::recursive);
    // Works on a copy of the fixtures, because the scene file is rewritten below.
    ASSERT_TRUE(Resources::SetAssetsRoot(root));
    // Looks the gate up anew at each call, since a load destroys the objects of the one before and
    // a kept pointer would dangle.
    auto gateOf = [&] {
        GameObject* hud = Root(SceneManager::GetActiveScene(), "Hud");
        return hud ? hud->GetComponent<TestGate>() : nullptr;
    };
    Load("Gameplay");
    Handle<GameObject> firstHud = Root(SceneManager::GetActiveScene(), "Hud");
    ASSERT_TRUE(firstHud && gateOf());
    EXPECT_FLOAT_EQ(gateOf()->speed, 1.5f);

    Load("Gameplay");
    EXPECT_FALSE(firstHud) << "the first load's objects went with it";
    TestGate* gate = gateOf();
    ASSERT_NE(gate, nullptr);
    GameObject* level = Root(SceneManager::GetActiveScene(), "Level");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(gate->self.Get(), gate->gameObject());
    EXPECT_EQ(gate->fill.Get(), level->transform()->Find("Gate1/Bar/Fill")->gameObject());
    // One awake for each of the two loads.
    EXPECT_EQ(TestProbe::awakes, 2);

    const fs::path file = root / "Scenes/Gameplay.json";
    std::stringstream text;
    text << std::ifstream(file).rdbuf();
    std::string edited = text.str();
    const std::string from = "\"type\": \"TestGate\",";
    // Checked first because replace throws when it is given npos as its position.
    ASSERT_NE(edited.find(from), std::string::npos);
    // Adds a field behind the first TestGate entry, which has to be the Hud's. The pattern ends in
    // a comma, so the result, "type": "TestGate", "speed": 4, is still valid JSON.
    edited.replace(edited.find(from), from.size(), from + " \"speed\": 4,");
    std::ofstream(file) << edited;
    Load("Gameplay");
    ASSERT_NE(gateOf(), nullptr);
    EXPECT_FLOAT_EQ(gateOf()->speed, 4.f);

    // The stream still holds the unedited text. Writing it back must bring the default speed of
    // 1.5 again, with nothing left over from the 4.
    std::ofstream(file) << text.str();
    Load("Gameplay");
    ASSERT_NE(gateOf(), nullptr);
    EXPECT_FLOAT_EQ(gateOf()->speed, 1.5f);
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    // TearDown only clears the cache, so the root has to leave the copy here, before the copy is
    // deleted.
    Resources::SetAssetsRoot(FixturesRoot());
    fs::remove_all(root);
}

TEST_F(SceneLoadingTest, TheDumpListsEveryLoadedSceneWithItsFields) {
    Load("Boot");
    DontDestroyOnLoad(Root(SceneManager::GetActiveScene(), "Keeper"));
    Load("Gameplay");
    Json dump = Json::parse(DumpScenesText());
    const Json& scenes = dump["scenes"];
    // The dump includes the persistent scene, listed after the loaded one, although loadedScenes
    // leaves it out.
    ASSERT_EQ(scenes.size(), 2u);
    EXPECT_EQ(scenes[0]["name"], "Gameplay");
    EXPECT_EQ(scenes[0]["buildIndex"], 1);
    EXPECT_EQ(scenes[1]["name"], world.persistentScene()->name());
    EXPECT_EQ(scenes[1]["roots"][0]["name"], "Keeper");

    const Json& hud = scenes[0]["roots"][1];
    EXPECT_EQ(hud["name"], "Hud");
    const Json& gate = hud["components"][1];
    EXPECT_EQ(gate["type"], "TestGate");
    // Paths are written as a scene file states them, starting with the root's name, so here they
    // begin with Level.
    EXPECT_EQ(gate["fill"], "Level/Gate1/Bar/Fill");
    EXPECT_EQ(gate["label"], "Level/Gate1/Label#TestLabel");
    EXPECT_EQ(gate["self"], "Hud");
    EXPECT_EQ(gate["speed"], 1.5);
    const Json& level = scenes[0]["roots"][0];
    EXPECT_EQ(level["children"][0]["name"], "Gate1");
    // This is the position stored in the Gate prefab, so the dump shows nested instances with
    // their full values.
    EXPECT_EQ(level["children"][0]["position"], Json::array({1.0, 2.0, 3.0}));
}

}  // namespace
}  // namespace qv::testing
