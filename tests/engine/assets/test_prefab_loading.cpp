/*
 * Reads prefab fixtures into template trees and checks their fields, references and nested
 * instances, then follows the templates through Instantiate and back to JSON. A loaded prefab is a
 * shared template held by the resource cache, so several tests check that copies and overrides
 * leave it unchanged. The log is captured for the whole test, which lets a test end by asserting
 * that a sound file produced no message.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/assets/object_tree_writer.h"
#include "engine/assets/prefab.h"
#include "engine/assets/resources.h"
#include "engine/core/reflection_json.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "tests/engine/assets/test_components.h"
#include "tests/testing/harness.h"

namespace qv::testing {
namespace {

class PrefabLoadingTest : public ::testing::Test {
protected:
    void SetUp() override { UseAssetFixtures(); }
    void TearDown() override { Resources::ClearCache(); }
    // Takes a path with slashes, relative to root, and gives null when nothing is found there.
    static GameObject* Child(GameObject* root, const char* path) {
        Transform* t = root->transform()->Find(path);
        return t ? t->gameObject() : nullptr;
    }
    World world;
    LogCapture log;
};

TEST_F(PrefabLoadingTest, ReadsObjectsComponentsFieldsAndChildren) {
    auto prefab = Resources::Load<Prefab>("Prefabs/Gate");
    ASSERT_TRUE(prefab && prefab->root);
    GameObject* gate = prefab->root.get();
    EXPECT_EQ(gate->name, "Gate");
    EXPECT_EQ(gate->tag, "Gate");
    EXPECT_EQ(gate->layer(), 3);
    EXPECT_EQ(gate->transform()->localPosition(), Vec3(1, 2, 3));
    // The angle is compared with a tolerance, unlike the position and scale, which must come back
    // exactly.
    EXPECT_NEAR(gate->transform()->localEulerAngles().y, 90.f, 1e-3f);
    EXPECT_EQ(gate->transform()->localScale(), Vec3(2, 2, 2));
    // A template belongs to no scene; only its copies are placed in one.
    EXPECT_EQ(gate->scene(), nullptr);

    auto* g = gate->GetComponent<TestGate>();
    ASSERT_NE(g, nullptr);
    EXPECT_FLOAT_EQ(g->speed, 4.5f);
    EXPECT_EQ(g->count, 7);
    EXPECT_EQ(g->calculate, "+5");
    EXPECT_EQ(g->offset, Vec3(0, 1, 0));
    // A green byte of 128 becomes 128 / 255, about 0.502. The f suffix matters: integer division
    // would give 0.
    EXPECT_FLOAT_EQ(g->tint.g, 128 / 255.f);
    ASSERT_TRUE(g->note);
    EXPECT_EQ(g->note->text, "Reach the gate.\n");
    // Compares pointers: the field holds the same cached asset that a direct load returns.
    EXPECT_EQ(g->note, Resources::Load<TextAsset>("Text/Note"));

    ASSERT_EQ(gate->children().size(), 2u);
    GameObject* bar = Child(gate, "Bar");
    ASSERT_NE(bar, nullptr);
    // The path lookup also reaches inactive objects, or Bar would not have been found above.
    EXPECT_FALSE(bar->activeSelf());
    auto* fillLabel = Child(gate, "Bar/Fill")->GetComponent<TestLabel>();
    ASSERT_NE(fillLabel, nullptr);
    EXPECT_FALSE(fillLabel->enabled());
    EXPECT_EQ(Child(gate, "Label")->GetComponent<TestLabel>()->text, "x2");
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

TEST_F(PrefabLoadingTest, MissingFieldsKeepTheComponentDefaults) {
    auto prefab = Resources::Load<Prefab>("Prefabs/Defaults");
    ASSERT_TRUE(prefab);
    auto* g = prefab->root->GetComponent<TestGate>();
    ASSERT_NE(g, nullptr);
    // These values come from the component itself, so changing a default in TestGate means
    // changing them here, and in the tests that use 1.5 as the untouched speed.
    EXPECT_EQ(g->count, 9);
    EXPECT_FLOAT_EQ(g->speed, 1.5f);
    EXPECT_EQ(g->calculate, "x2");
    EXPECT_FALSE(g->self);
    EXPECT_TRUE(g->parts.empty());
    EXPECT_FALSE(g->note);
    EXPECT_TRUE(g->enabled());
    EXPECT_EQ(prefab->root->tag, "Untagged");
    EXPECT_TRUE(prefab->root->activeSelf());
    EXPECT_EQ(prefab->root->transform()->localScale(), Vec3(1, 1, 1));
}

TEST_F(PrefabLoadingTest, ReferencesResolveInTheTemplateAndRemapOnInstantiate) {
    auto prefab = Resources::Load<Prefab>("Prefabs/Gate");
    ASSERT_TRUE(prefab);
    GameObject* t = prefab->root.get();
    auto* tg = t->GetComponent<TestGate>();
    // In the template the references already point at real objects of the template tree, not at
    // paths to be looked up later.
    EXPECT_EQ(tg->self.Get(), t);
    EXPECT_EQ(tg->fill.Get(), Child(t, "Bar/Fill"));
    EXPECT_EQ(tg->label.Get(), Child(t, "Label")->GetComponent<TestLabel>());
    EXPECT_EQ(tg->anyLabel.Get(), Child(t, "Label")->GetComponent<TestLabel>());
    ASSERT_EQ(tg->parts.size(), 2u);
    EXPECT_EQ(tg->parts[1].Get(), Child(t, "Bar"));

    GameObject* copy = Instantiate(t);
    ASSERT_NE(copy, nullptr);
    auto* cg = copy->GetComponent<TestGate>();
    // A reference to an object inside the copied tree moves to its counterpart: the template's
    // Bar/Fill becomes the copy's Bar/Fill. Without this the copy would act on the template.
    EXPECT_EQ(cg->self.Get(), copy);
    EXPECT_EQ(cg->fill.Get(), Child(copy, "Bar/Fill"));
    EXPECT_EQ(cg->label.Get(), Child(copy, "Label")->GetComponent<TestLabel>());
    EXPECT_EQ(cg->parts[0].Get(), Child(copy, "Label"));
    EXPECT_EQ(cg->note, tg->note);  // assets are shared, not copied
    // The template is untouched by the copy.
    EXPECT_EQ(tg->self.Get(), t);
}

TEST_F(PrefabLoadingTest, TemplatesNeverWakeButTheirCopiesDo) {
    TypeRegistry::Add<TestProbe>();
    auto prefab = Resources::Load<Prefab>("Prefabs/Gate");
    // This changes the cached template itself, so the probe would show up in later loads too if
    // TearDown did not clear the cache.
    prefab->root->AddComponent<TestProbe>();
    // A step gives the world its chance to wake objects; the template's probe must still be at
    // zero after it. The counter is static, so it has to start the test at zero.
    world.Step(1 / 60.0);
    EXPECT_EQ(TestProbe::awakes, 0);
    Instantiate(prefab->root.get());
    // No step is needed here: Instantiate wakes the copy before it returns.
    EXPECT_EQ(TestProbe::awakes, 1);
}

TEST_F(PrefabLoadingTest, NestedInstancesApplyOverridesAndExtras) {
    auto prefab = Resources::Load<Prefab>("Prefabs/Row");
    ASSERT_TRUE(prefab);
    GameObject* row = prefab->root.get();
    GameObject* left = Child(row, "Left");
    GameObject* right = Child(row, "Right");
    ASSERT_TRUE(left && right);
    EXPECT_EQ(left->transform()->localPosition(), Vec3(-2, 0, 0));
    EXPECT_EQ(right->transform()->localPosition(), Vec3(1, 2, 3));  // the template's pose
    EXPECT_EQ(left->tag, "Gate");

    EXPECT_EQ(Child(left, "Label")->GetComponent<TestLabel>()->text, "+10");
    EXPECT_FALSE(Child(left, "Label")->activeSelf());
    // Bar is inactive in the Gate template, so being active here is the work of an override.
    EXPECT_TRUE(Child(left, "Bar")->activeSelf());
    auto* lg = left->GetComponent<TestGate>();
    EXPECT_EQ(lg->calculate, "+10");
    EXPECT_FLOAT_EQ(lg->speed, 4.5f);  // not overridden
    EXPECT_EQ(lg->self.Get(), left);   // template references point into the instance
    EXPECT_EQ(lg->label.Get(), Child(left, "Label")->GetComponent<TestLabel>());
    // The target lies in the sibling instance, so the override can only be resolved once Right has
    // been built as well.
    EXPECT_EQ(lg->fill.Get(),
              Child(right, "Label"));  // an override path, relative to the file's root

    // Extras come after the template's own parts.
    auto labels = left->GetComponents<TestLabel>();
    // GetComponents looks at the object itself and not below it: the label on the child Label is
    // not counted, which leaves just the extra one.
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0]->text, "extra");
    EXPECT_NE(Child(left, "Sign"), nullptr);

    // The other instance and the template itself keep the template's values.
    EXPECT_EQ(Child(right, "Label")->GetComponent<TestLabel>()->text, "x2");
    EXPECT_EQ(right->GetComponent<TestGate>()->calculate, "+5");
    // Loads Gate from the cache, so an override applied to the template instead of to a copy would
    // show here as "+10".
    EXPECT_EQ(Child(Resources::Load<Prefab>("Prefabs/Gate")->root.get(), "Label")
                  ->GetComponent<TestLabel>()
                  ->text,
              "x2");
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

TEST_F(PrefabLoadingTest, InstancesNestFurther) {
    // Three files deep: Wall holds a Row, which holds two Gates.
    auto prefab = Resources::Load<Prefab>("Prefabs/Wall");
    ASSERT_TRUE(prefab);
    GameObject* row = Child(prefab->root.get(), "Row");
    ASSERT_NE(row, nullptr);
    // Row itself sets this text to "+10", so the override of the outer file wins over that of the
    // inner one.
    EXPECT_EQ(Child(row, "Left/Label")->GetComponent<TestLabel>()->text, "deep");
    EXPECT_EQ(Child(row, "Right/Label")->GetComponent<TestLabel>()->text, "x2");
    // References made inside the inner file still point into this copy.
    EXPECT_EQ(Child(row, "Left")->GetComponent<TestGate>()->fill.Get(), Child(row, "Right/Label"));
}

TEST_F(PrefabLoadingTest, WritesBackReferencesAsPathsFromTheRoot) {
    auto prefab = Resources::Load<Prefab>("Prefabs/Gate");
    // The second argument is the object that reference paths are counted from. With the prefab's
    // root there, the written paths have the same form as in a prefab file.
    Json j = WriteObjectTree(*prefab->root, prefab->root.get());
    EXPECT_EQ(j["name"], "Gate");
    EXPECT_EQ(j["layer"], 3);
    const Json& gate = j["components"][0];
    EXPECT_EQ(gate["type"], "TestGate");
    EXPECT_EQ(gate["enabled"], true);
    EXPECT_EQ(gate["self"], "");
    EXPECT_EQ(gate["fill"], "Bar/Fill");
    // A reference to a component adds the type after a #, while one to an object is the bare path.
    EXPECT_EQ(gate["label"], "Label#TestLabel");
    EXPECT_EQ(gate["parts"], Json::array({"Label", "Bar"}));
    // An asset is written as its resource path, not by its contents.
    EXPECT_EQ(gate["note"], "Text/Note");
    // Index 1 is Bar, and below it Fill with its disabled label, so both off states survive the
    // round trip.
    EXPECT_EQ(j["children"][1]["active"], false);
    EXPECT_EQ(j["children"][1]["children"][0]["components"][0]["enabled"], false);
}

}  // namespace
}  // namespace qv::testing
