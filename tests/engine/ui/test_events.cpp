// Button events: calls authored in data resolved by name, and runtime listeners.
#include <nlohmann/json.hpp>

#include "engine/assets/object_tree_reader.h"
#include "engine/core/reflection_json.h"
#include "engine/ui/register_ui_types.h"
#include "engine/ui/ui_input.h"
#include "tests/engine/ui/ui_fixture.h"
#include "tests/testing/harness.h"

namespace qv::testing {
namespace {

// Tests both ways a button event reaches code: calls stored as target, method name and text
// argument, and listeners added at run time. This component is the receiver, and its counters show
// which calls arrived. The fixture puts it on the canvas beside a button; tests fill the button's
// event and fire it by a tap on the screen or by a direct press. One test builds the same wiring
// from JSON.
class Score : public Component {
    QV_COMPONENT(Score)
public:
    int points = 0;
    std::string last;
    void Bump() { ++points; }
    void Add(int n) { points += n; }
    void Say(std::string s) { last = std::move(s); }
};

// Stored calls look methods up by these strings, so a method left out here can't be reached from
// data.
QV_REFLECT(Score) {
    t.Field("points", &Score::points)
        .Method("Bump", &Score::Bump)
        .Method("Add", &Score::Add)
        .Method("Say", &Score::Say);
}

class EventTest : public UiTest {
protected:
    EventTest() {
        canvas = MakeCanvas();
        button = MakeButton("Play", canvas, {0, 0}, {200, 100}, nullptr);
        score = canvas->gameObject()->AddComponent<Score>();
    }
    // The argument stays text; argType says how to read it. Leave both empty for a method without
    // parameters.
    PersistentCall Call(const char* method, const char* argType = "", const char* arg = "") {
        PersistentCall c;
        c.target = score;
        c.method = method;
        c.argType = argType;
        c.arg = arg;
        return c;
    }
    Canvas* canvas;
    Button* button;
    Score* score;
};

TEST_F(EventTest, PersistentCallsReachReflectedMethodsByName) {
    button->onClick.calls = {Call("Bump"), Call("Add", "int", "5"), Call("Say", "string", "go")};
    Tap(UiInput::ScreenCenter(*button->GetComponent<RectTransform>()));
    // Bump adds 1 and Add turns "5" into 5, so the total is 6.
    EXPECT_EQ(score->points, 6);
    EXPECT_EQ(score->last, "go");
}

TEST_F(EventTest, ABrokenCallIsReportedAndTheRestStillRun) {
    LogCapture log;
    int listened = 0;
    button->onClick.AddListener([&] { ++listened; });
    button->onClick.calls = {Call("Vanish"), Call("Bump")};
    EXPECT_TRUE(UiInput::Press(button));
    EXPECT_TRUE(log.Contains("no method \"Vanish\""));
    EXPECT_EQ(score->points, 1);
    EXPECT_EQ(listened, 1);

    // Removes the button while the local counter its listener refers to still exists.
    DestroyImmediate(canvas->gameObject());
}

TEST_F(EventTest, ACallWhoseTargetDiedIsSkipped) {
    auto* other = GameObject::Create("Other");
    auto* gone = other->AddComponent<Score>();
    PersistentCall c;
    c.target = gone;
    c.method = "Bump";
    button->onClick.calls = {c, Call("Bump")};
    Destroy(other);
    // Destroy takes effect at the end of a frame, so the target is dead only after this step.
    world.Step(1 / 60.0);
    LogCapture log;
    UiInput::Press(button);
    EXPECT_TRUE(log.Contains("gone"));
    EXPECT_EQ(score->points, 1);
}

TEST_F(EventTest, ListenersComeAndGoByToken) {
    UiEvent e;
    std::vector<int> order;
    int a = e.AddListener([&] { order.push_back(1); });
    e.AddListener([&] { order.push_back(2); });
    int selfRemoving = 0;
    // The token is known only once AddListener returns, so the lambda captures the variable by
    // reference and reads it when invoked.
    selfRemoving = e.AddListener([&] {
        order.push_back(3);
        e.RemoveListener(selfRemoving);
    });
    e.Invoke();
    e.RemoveListener(a);
    e.Invoke();
    // The first Invoke gives 1, 2, 3. Listener 3 has then removed itself and 1 is removed by
    // token, so the second adds only 2.
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 2}));
    // A listener that removes a later one keeps it from running in the same call.
    int later = 0;
    e.AddListener([&] { e.RemoveListener(later); });
    later = e.AddListener([&] { order.push_back(9); });
    e.Invoke();
    EXPECT_EQ(order.back(), 2);
    e.RemoveAllListeners();
    EXPECT_EQ(e.listenerCount(), 0);
}

TEST_F(EventTest, ClicksAreAuthoredInData) {
    RegisterUiTypes();
    TypeRegistry::Add<Score>();
    // A popup prefab whose button adds three points to the score on its root.
    const char* text = R"({
      "name": "Popup",
      "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                     {"type": "Score"}],
      "children": [{
        "name": "Ok",
        "components": [
          {"type": "RectTransform", "sizeDelta": [300, 120]},
          {"type": "Image", "color": [0.2, 0.8, 0.3, 1]},
          {"type": "Button", "pressedScale": 0.95,
           "onClick": {"calls": [{"target": "#Score", "method": "Add", "argType": "int", "arg": "3"}]}}
        ]
      }]
    })";
    ObjectTreeReader reader("popup.json");
    auto tmpl = reader.ReadObject(Json::parse(text), "");
    ASSERT_TRUE(tmpl);
    // "#Score" is only a name until the whole tree exists, so references are resolved after
    // reading and before the template is copied.
    reader.ResolveReferences({tmpl.get()}, false);
    reader.Flush();

    GameObject* popup = Instantiate(tmpl.get(), canvas->transform());
    auto* okButton = popup->transform()->Find("Ok")->GetComponent<Button>();
    ASSERT_NE(okButton, nullptr);
    ASSERT_EQ(okButton->onClick.calls.size(), 1u);
    // The copy's call points at the copy's score, not the template's.
    auto* popupScore = popup->GetComponent<Score>();
    EXPECT_EQ(okButton->onClick.calls[0].target.Get(), popupScore);
    // The JSON names no target graphic; the button ends up with the image on its own object.
    EXPECT_EQ(okButton->targetGraphic.Get(), okButton->GetComponent<Image>());

    // The popup stretches over the canvas and Ok sits at its centre, so a tap there lands on it.
    Tap(FromCentre({0, 0}));
    EXPECT_EQ(popupScore->points, 3);
}

TEST_F(EventTest, CopiesKeepAuthoredCallsButNotListeners) {
    int listened = 0;
    button->onClick.AddListener([&] { ++listened; });
    button->onClick.calls = {Call("Bump")};
    GameObject* copy = Instantiate(button->gameObject(), canvas->transform());
    auto* copied = copy->GetComponent<Button>();
    EXPECT_EQ(copied->onClick.listenerCount(), 0);
    ASSERT_EQ(copied->onClick.calls.size(), 1u);
    UiInput::Press(copied);
    // The target lies outside the copied button, so the copy's call still reaches the original
    // score, unlike in the popup.
    EXPECT_EQ(score->points, 1);
    EXPECT_EQ(listened, 0);
}

}  // namespace
}  // namespace qv::testing
