/*
 * Fixes how the event bus behaves, above all when listeners change it in the middle of a dispatch.
 * Recorders write their names into one shared list as they are called, so the list gives both who
 * ran and in what order. A recorder can also carry a hook that adds, removes or throws while the
 * bus is still walking its listeners. PostAndTake posts one event and returns the calls of that
 * post alone.
 */
#include <stdexcept>

#include "game/core/event_manager.h"
#include "tests/game/core/core_fixture.h"

namespace game {
namespace {

using testing::CoreTest;

// Records its calls; can be told to do something to the bus while it runs.
struct Recorder {
    // Not owned; the fixture's list, shared by its recorders so that the order between them is
    // kept.
    std::vector<std::string>* calls = nullptr;
    std::string name;
    // Runs after the name is recorded, so a recorder whose hook throws still appears in the list.
    std::function<void()> whenCalled;
    void Handle(GameEvent, qv::Component*, const EventParam&) {
        calls->push_back(name);
        if (whenCalled) whenCalled();
    }
    // Builds a new OnEvent at each call. Two of them compare equal because object and method are
    // the same, which lets a test remove a listener without keeping the one it added. The recorder
    // must stay at its address while it is registered.
    OnEvent Listener() { return OnEvent(this, &Recorder::Handle); }
};

class EventBusTest : public CoreTest {
protected:
    void SetUp() override {
        // The base comes first, as it makes the world in which the bus is then asked for.
        CoreTest::SetUp();
        bus = EventManager::Instance();
        ASSERT_NE(bus, nullptr);
        for (int i = 0; i < 3; ++i)
            recorders[i] = Recorder{&calls, "L" + std::to_string(i + 1)};
    }
    std::vector<std::string> PostAndTake(GameEvent e = GameEvent::OnCoinChange) {
        calls.clear();
        bus->PostNotification(e, nullptr);
        return calls;
    }
    EventManager* bus = nullptr;
    std::vector<std::string> calls;
    Recorder recorders[3];
};

TEST_F(EventBusTest, ListenersRunInAddOrderAndTwiceWhenAddedTwice) {
    bus->AddListener(GameEvent::OnCoinChange, recorders[1].Listener());
    bus->AddListener(GameEvent::OnCoinChange, recorders[0].Listener());
    bus->AddListener(GameEvent::OnCoinChange, recorders[1].Listener());
    EXPECT_EQ(PostAndTake(), (std::vector<std::string>{"L2", "L1", "L2"}));
    // With L2, L1, L2 registered, one removal takes out the earliest L2 and leaves L1, L2.
    bus->RemoveEvent(GameEvent::OnCoinChange, recorders[1].Listener());
    EXPECT_EQ(PostAndTake(), (std::vector<std::string>{"L1", "L2"})) << "only the first removed";
    EXPECT_TRUE(PostAndTake(GameEvent::OnMoneyChange).empty()) << "other events untouched";
}

TEST_F(EventBusTest, ListenerEqualityIsObjectAndMethod) {
    struct Case {
        const char* what;
        OnEvent removed;
        int left;
    };
    Recorder other{&calls, "other"};
    auto free = +[](GameEvent, qv::Component*, const EventParam&) {};
    int owner = 0;
    // Three listeners are registered for each case, so 2 left means the given one matched and 3
    // means it did not. The bound listener with a null function still matches: owner and key
    // decide, not the function.
    const Case cases[] = {
        {"same object and method", recorders[0].Listener(), 2},
        {"another object, same method", other.Listener(), 3},
        {"a free function not added", OnEvent(free), 3},
        {"bound with the same owner and key", OnEvent::Bind(&owner, "k", nullptr), 2},
        {"bound with another key", OnEvent::Bind(&owner, "j", nullptr), 3},
    };
    for (const Case& c : cases) {
        // Drops what the case before left behind, so each starts with no listeners.
        bus->RemoveEvent(GameEvent::DoTask);
        bus->AddListener(GameEvent::DoTask, recorders[0].Listener());
        bus->AddListener(GameEvent::DoTask, OnEvent::Bind(&owner, "k", [](auto...) {}));
        bus->AddListener(GameEvent::DoTask, recorders[1].Listener());
        bus->RemoveEvent(GameEvent::DoTask, c.removed);
        EXPECT_EQ(bus->ListenerCount(GameEvent::DoTask), c.left) << c.what;
    }
}

// The dispatch walks the live list rather than a snapshot, so a listener added at the end is still
// reached. It ends because L2 adds nothing.
TEST_F(EventBusTest, ListenerAddedDuringDispatchRunsInTheSameDispatch) {
    recorders[0].whenCalled = [&] {
        bus->AddListener(GameEvent::OnCoinChange, recorders[1].Listener());
    };
    bus->AddListener(GameEvent::OnCoinChange, recorders[0].Listener());
    EXPECT_EQ(PostAndTake(), (std::vector<std::string>{"L1", "L2"}));
}

// This is how a walk by position behaves. L1 at place 0 removes itself, L2 slides into place 0,
// and the walk goes on to place 1, which now holds L3. In the second post L1 is gone, so nobody is
// skipped.
TEST_F(EventBusTest, SelfRemovalSkipsTheNextListenerOnce) {
    recorders[0].whenCalled = [&] {
        bus->RemoveEvent(GameEvent::OnCoinChange, recorders[0].Listener());
    };
    for (auto& r : recorders)
        bus->AddListener(GameEvent::OnCoinChange, r.Listener());
    EXPECT_EQ(PostAndTake(), (std::vector<std::string>{"L1", "L3"}));
    EXPECT_EQ(PostAndTake(), (std::vector<std::string>{"L2", "L3"}));
}

// The entry goes at once, yet the running walk still calls L2 and L3, so the dispatch must not
// depend on the entry staying in the bus.
TEST_F(EventBusTest, RemovingTheWholeEventDuringDispatchFinishesTheWalk) {
    recorders[0].whenCalled = [&] { bus->RemoveEvent(GameEvent::OnCoinChange); };
    for (auto& r : recorders)
        bus->AddListener(GameEvent::OnCoinChange, r.Listener());
    EXPECT_EQ(PostAndTake(), (std::vector<std::string>{"L1", "L2", "L3"}));
    EXPECT_FALSE(bus->HasEntry(GameEvent::OnCoinChange));
    EXPECT_TRUE(PostAndTake().empty());
}

TEST_F(EventBusTest, FailingListenerEndsTheDispatchAndReachesThePoster) {
    recorders[1].whenCalled = [] { throw std::runtime_error("listener failed"); };
    for (auto& r : recorders)
        bus->AddListener(GameEvent::OnCoinChange, r.Listener());
    // Cleared by hand, since PostAndTake would not return its list when the post throws. L3 never
    // runs.
    calls.clear();
    EXPECT_THROW(bus->PostNotification(GameEvent::OnCoinChange, nullptr), std::runtime_error);
    EXPECT_EQ(calls, (std::vector<std::string>{"L1", "L2"}));
}

TEST_F(EventBusTest, SenderAndParameterReachTheListener) {
    qv::Component* seenSender = nullptr;
    EventParam seenParam;
    // Starts as a different event from the one posted, so the check passes only if the listener
    // wrote to it.
    GameEvent seenEvent = GameEvent::OnCoinChange;
    int owner = 0;
    bus->AddListener(
        GameEvent::DoTask,
        OnEvent::Bind(&owner, "k", [&](GameEvent e, qv::Component* s, const EventParam& p) {
            seenEvent = e;
            seenSender = s;
            seenParam = p;
        }));
    bus->PostNotification(GameEvent::DoTask, bus, 2);
    EXPECT_EQ(seenEvent, GameEvent::DoTask);
    EXPECT_EQ(seenSender, bus);
    EXPECT_EQ(std::get<int>(seenParam), 2);
}

TEST_F(EventBusTest, RemoveMissingListenerOrEventIsANoOp) {
    bus->RemoveEvent(GameEvent::OnRevive, recorders[0].Listener());
    bus->RemoveEvent(GameEvent::OnRevive);
    bus->AddListener(GameEvent::OnRevive, recorders[0].Listener());
    bus->RemoveEvent(GameEvent::OnRevive, recorders[1].Listener());
    EXPECT_EQ(bus->ListenerCount(GameEvent::OnRevive), 1);
    EXPECT_TRUE(PostAndTake(GameEvent::OnTransEnd).empty()) << "posting with no entry";
}

// Removing the last listener leaves an empty entry, and a scene load clears such entries away. The
// event that still has a listener must survive the load, and the cleared one must accept listeners
// again.
TEST_F(EventBusTest, RedundantEntriesGoAfterASceneLoad) {
    UseGameScenes();
    bus->AddListener(GameEvent::DoTask, recorders[0].Listener());
    bus->AddListener(GameEvent::OnRevive, recorders[1].Listener());
    bus->RemoveEvent(GameEvent::DoTask, recorders[0].Listener());
    EXPECT_TRUE(bus->HasEntry(GameEvent::DoTask)) << "an emptied list keeps its entry";
    qv::SceneManager::LoadSceneAsync("Gameplay");
    Frames(3);
    EXPECT_EQ(LoadedSceneNames(), std::vector<std::string>{"Gameplay"});
    EXPECT_FALSE(bus->HasEntry(GameEvent::DoTask));
    EXPECT_TRUE(bus->HasEntry(GameEvent::OnRevive));
    bus->AddListener(GameEvent::DoTask, recorders[0].Listener());
    EXPECT_EQ(PostAndTake(GameEvent::DoTask), std::vector<std::string>{"L1"});
}

}  // namespace
}  // namespace game
