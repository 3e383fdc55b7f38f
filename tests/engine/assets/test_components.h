#pragma once
// Small components and data structs the asset tests load from their fixture files.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/text_asset.h"
#include "engine/core/component.h"
#include "engine/core/reflection.h"
#include "engine/math/math.h"

namespace qv::testing {

class TestLabel : public Component {
    QV_COMPONENT(TestLabel)
public:
    std::string text = "label";
    int size = 12;
};

// A gate with a field of every kind a prefab sets: numbers, text, vectors, colours, references to
// objects and components, a list of references and an asset.
class TestGate : public Component {
    QV_COMPONENT(TestGate)
public:
    float speed = 1.5f;
    int count = 3;
    std::string calculate = "x2";
    Vec3 offset{0, 0, 0};
    Color tint{1, 1, 1, 1};
    Handle<GameObject> self;
    Handle<GameObject> fill;
    Handle<TestLabel> label;
    Handle<Component> anyLabel;
    std::vector<Handle<GameObject>> parts;
    std::shared_ptr<TextAsset> note;
};

// Counts lifecycle calls, to show what has woken up and what has been destroyed.
class TestProbe : public Component {
    QV_COMPONENT(TestProbe)
public:
    static int awakes;
    static int destroys;
    void Awake() override { ++awakes; }
    void OnDestroy() override { ++destroys; }
};

struct TestTuning : Asset {
    QV_STRUCT(TestTuning)
    float gravity = 9.8f;
    int lives = 3;
    std::string title = "untitled";
};

struct TestPlainData {
    QV_STRUCT(TestPlainData)
    int coins = 5;
    std::vector<int> prices;
};

/// Registers the test components and data assets and points Resources at the fixture folder.
void UseAssetFixtures();
std::filesystem::path FixturesRoot();

}  // namespace qv::testing
