/*
 * Makes the test components and data structs known to reflection under the field names the fixture
 * files use, and prepares the state that asset tests share. UseAssetFixtures registers the types,
 * mounts the fixture folder and then clears what an earlier test left behind.
 */
#include "tests/engine/assets/test_components.h"

#include "engine/assets/resources.h"
#include "engine/core/reflection_json.h"
#include "source_paths.h"

namespace qv::testing {

QV_REFLECT(TestLabel) {
    t.Field("text", &TestLabel::text).Field("size", &TestLabel::size);
}

QV_REFLECT(TestGate) {
    t.Field("speed", &TestGate::speed)
        .Field("count", &TestGate::count)
        .Field("calculate", &TestGate::calculate)
        .Field("offset", &TestGate::offset)
        .Field("tint", &TestGate::tint)
        .Field("self", &TestGate::self)
        .Field("fill", &TestGate::fill)
        .Field("label", &TestGate::label)
        .Field("anyLabel", &TestGate::anyLabel)
        .Field("parts", &TestGate::parts)
        .Field("note", &TestGate::note);
}

// Shared by all probes and running on from test to test until UseAssetFixtures zeroes them.
int TestProbe::awakes = 0;
int TestProbe::destroys = 0;
QV_REFLECT(TestProbe) {}

QV_REFLECT_STRUCT(TestTuning) {
    t.Field("gravity", &TestTuning::gravity)
        .Field("lives", &TestTuning::lives)
        .Field("title", &TestTuning::title);
}

QV_REFLECT_STRUCT(TestPlainData) {
    t.Field("coins", &TestPlainData::coins).Field("prices", &TestPlainData::prices);
}

std::filesystem::path FixturesRoot() {
    // With the assets at /src/assets this gives /src/tests/assets_fixtures.
    return std::filesystem::path(QV_SOURCE_ASSETS_DIR).parent_path() / "tests" / "assets_fixtures";
}

void UseAssetFixtures() {
    TypeRegistry::Add<TestLabel>();
    TypeRegistry::Add<TestGate>();
    TypeRegistry::Add<TestProbe>();
    Resources::RegisterDataAsset<TestTuning>();
    Resources::RegisterDataAsset<TestPlainData>();
    Resources::SetAssetsRoot(FixturesRoot());
    // Otherwise an asset cached by an earlier test could be handed out again.
    Resources::ClearCache();
    // Zeroed last, so nothing the steps above wake or destroy is counted.
    TestProbe::awakes = TestProbe::destroys = 0;
}

}  // namespace qv::testing
