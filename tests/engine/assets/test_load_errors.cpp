/*
 * Loads prefab fixtures that are faulty or lie at refused paths, and checks the logged message,
 * whether a prefab still comes back and what is left in it. The table feeds a parameterised test
 * that looks at messages and repeat loads; a second fixture looks inside the loaded trees. Both
 * clear the resource cache after a test, because a message is logged only when a path is first
 * loaded, so a result cached by one test would silence the next.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/assets/prefab.h"
#include "engine/assets/resources.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "tests/engine/assets/test_components.h"
#include "tests/testing/harness.h"

namespace qv::testing {
namespace {

// The message is matched as a substring of a log line, so a row may give just part of it, as the
// last one does with "is refused".
struct ErrorCase {
    const char* path;
    const char* message;  // logged exactly once, on the first load only
    bool loads;           // the prefab still loads, without the broken part
};

// A file with two faults has two rows, one per message, and is loaded afresh for both. The part
// after the file name is the place inside the JSON: /components/0/speed is the field speed of the
// first component. The CycleA row expects CycleB.json, since the include that closes the circle
// stands there.
const ErrorCase kErrorCases[] = {
    {"Prefabs/Errors/Malformed",
     "Prefabs/Errors/Malformed.json: malformed JSON at line 3, column 18 (byte 40): syntax error",
     false},
    {"Prefabs/Errors/HugeNumber", "Prefabs/Errors/HugeNumber.json: malformed JSON: number overflow",
     false},
    {"Prefabs/Errors/UnknownComponent",
     "Prefabs/Errors/UnknownComponent.json: /components/0: unknown component type \"NoSuchThing\"",
     true},
    {"Prefabs/Errors/UnknownField",
     "Prefabs/Errors/UnknownField.json: /children/0/components/0/speeed: unknown field", true},
    {"Prefabs/Errors/WrongType",
     "Prefabs/Errors/WrongType.json: /components/0/speed: expected a number", true},
    {"Prefabs/Errors/Unresolved",
     "Prefabs/Errors/Unresolved.json: /components/0/fill: unresolved reference \"Bar/Missing\"",
     true},
    {"Prefabs/Errors/Unresolved",
     "Prefabs/Errors/Unresolved.json: /components/0/label: unresolved reference \"Bar#TestLabel\"",
     true},
    {"Prefabs/Errors/MissingNested",
     "Prefabs/Errors/MissingNested.json: /children/0/prefab: prefab \"Prefabs/Nowhere\" is missing",
     true},
    {"Prefabs/Errors/SelfInclude",
     "Prefabs/Errors/SelfInclude.json: /children/0/prefab: prefab \"Prefabs/Errors/SelfInclude\" "
     "includes "
     "itself",
     true},
    {"Prefabs/Errors/CycleA",
     "Prefabs/Errors/CycleB.json: /children/0/prefab: prefab \"Prefabs/Errors/CycleA\" includes "
     "itself",
     true},
    {"Prefabs/Errors/BadOverride",
     "Prefabs/Errors/BadOverride.json: /children/0/overrides/Nope#TestLabel: prefab "
     "\"Prefabs/Gate\" has no "
     "object \"Nope\"",
     true},
    {"Prefabs/Errors/BadOverride",
     "Prefabs/Errors/BadOverride.json: /children/0/overrides/Label#TestLabel/txt: unknown field",
     true},
    {"../Scenes/Boot", "resource path \"../Scenes/Boot\" is refused", false},
    {"/etc/hostname", "resource path \"/etc/hostname\" is refused", false},
    {"Prefabs/../../Scenes/Boot", "is refused", false},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ErrorCase. Without it a failing row would be shown as raw bytes.
void PrintTo(const ErrorCase& c, std::ostream* os) {
    *os << c.path;
}

class LoadErrorTest : public ::testing::TestWithParam<ErrorCase> {
protected:
    void SetUp() override { UseAssetFixtures(); }
    void TearDown() override { Resources::ClearCache(); }
    World world;
};

TEST_P(LoadErrorTest, ReportedOnceWithFileAndPlace) {
    const ErrorCase& c = GetParam();
    // Capturing starts before the first load, the only one that logs.
    LogCapture log;
    auto first = Resources::Load<Prefab>(c.path);
    EXPECT_EQ(first != nullptr, c.loads);
    auto matches = std::count_if(log.lines().begin(), log.lines().end(), [&](const std::string& l) {
        return l.find(c.message) != std::string::npos;
    });
    // Exactly one match: zero means the fault was passed over, two that it was reported twice.
    EXPECT_EQ(matches, 1) << "log:\n" << ::testing::PrintToString(log.lines());
    // Why it did not load can be asked later, as the level loader does to report a level.
    const bool refused = std::string(c.message).find("is refused") != std::string::npos;
    // Refused paths are left out here: for them only the log line is checked.
    if (!first && !refused) {
        EXPECT_NE(Resources::LoadError(c.path).find(c.message), std::string::npos)
            << Resources::LoadError(c.path);
    }
    // A prefab that loaded without its broken part counts as loaded, so it has no load error even
    // though a message was logged.
    if (first) {
        EXPECT_EQ(Resources::LoadError(c.path), "");
    }
    log.Clear();
    auto second = Resources::Load<Prefab>(c.path);
    // Holds for both outcomes: the same cached prefab again, or null both times.
    EXPECT_EQ(second, first);
    EXPECT_TRUE(log.lines().empty());
    // What did load can still be copied into the game.
    if (first) {
        EXPECT_NE(Instantiate(first->root.get()), nullptr);
    }
}

// Makes one test per row, numbered from 0, so inserting a row shifts the numbers of those after
// it.
INSTANTIATE_TEST_SUITE_P(Prefabs, LoadErrorTest, ::testing::ValuesIn(kErrorCases));

class LoadErrorDetailTest : public ::testing::Test {
protected:
    void SetUp() override { UseAssetFixtures(); }
    void TearDown() override { Resources::ClearCache(); }
    World world;
    LogCapture log;
};

TEST_F(LoadErrorDetailTest, BrokenPartsAreSkippedAndTheRestKept) {
    auto unknown = Resources::Load<Prefab>("Prefabs/Errors/UnknownComponent");
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->root->components().size(), 2u);  // the transform and the known label
    EXPECT_EQ(unknown->root->GetComponent<TestLabel>()->text, "kept");

    auto field = Resources::Load<Prefab>("Prefabs/Errors/UnknownField");
    auto* g = field->root->children()[0]->GetComponent<TestGate>();
    // The component's default is 9, so 4 was read from the file despite the misspelt field beside
    // it.
    EXPECT_EQ(g->count, 4);

    auto wrong = Resources::Load<Prefab>("Prefabs/Errors/WrongType");
    auto* w = wrong->root->GetComponent<TestGate>();
    EXPECT_FLOAT_EQ(w->speed, 1.5f);  // the bad value keeps the default
    EXPECT_EQ(w->count, 8);

    auto missing = Resources::Load<Prefab>("Prefabs/Errors/MissingNested");
    ASSERT_EQ(missing->root->children().size(), 1u);
    // The missing prefab was child 0 in the file. It leaves no empty object behind, so the next
    // child moves up to index 0.
    EXPECT_EQ(missing->root->children()[0]->name, "Kept");

    auto self = Resources::Load<Prefab>("Prefabs/Errors/SelfInclude");
    // The include of itself is dropped instead of followed, so the tree stays finite.
    ASSERT_EQ(self->root->children().size(), 1u);

    // A cycle through two files stops at the second: A holds one B, which holds nothing.
    auto a = Resources::Load<Prefab>("Prefabs/Errors/CycleA");
    ASSERT_EQ(a->root->children().size(), 1u);
    EXPECT_EQ(a->root->children()[0]->name, "B");
    EXPECT_TRUE(a->root->children()[0]->children().empty());
}

TEST_F(LoadErrorDetailTest, MissingResourcesLoadAsNoneWithoutAMessage) {
    EXPECT_EQ(Resources::Load<Prefab>("Prefabs/Nowhere"), nullptr);
    EXPECT_EQ(Resources::Load<Prefab>(""), nullptr);
    EXPECT_FALSE(Resources::Exists(typeid(Prefab), "Prefabs/Nowhere"));
    // Asking whether a refused path exists is silent, while loading the same path logs a refusal.
    EXPECT_FALSE(Resources::Exists(typeid(Prefab), "../Scenes/Boot"));
    // The streamed part runs only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    EXPECT_EQ(Resources::LoadError("Prefabs/Nowhere"), "") << "missing is not unreadable";
}

}  // namespace
}  // namespace qv::testing
