// The maker's analytics SDK: credentials, the start and quit messages, the device category.
#include <nlohmann/json.hpp>

#include "engine/services/device_info.h"
#include "engine/services/quilm_outbox.h"
#include "game/ads/quilm_ga_manager.h"
#include "game/core/date_time.h"
#include "tests/game/ads/ads_fixture.h"

namespace game::testing {
namespace {

// The prefix table is indexed by the position of the argument's alternative, so its order must
// follow the variant's. The fifth prefix is empty: a string prints bare, as in
// AppKey(key-value-secret), while a number carries its type, as in AppId(long:7001). That way the
// expected lists also catch an int sent where a long is due.
std::string Describe(const qv::JavaCall& c) {
    std::string out = c.member + "(";
    for (size_t i = 0; i < c.args.size(); ++i) {
        if (i) out += ",";
        const char* kinds[] = {"null:", "bool:", "int:", "long:", "", "object:"};
        out += kinds[c.args[i].index()] + qv::JavaValueText(c.args[i]);
    }
    return out + ")";
}

// Keeps the calls made on the SDK's own class, in call order, so bridge traffic of other classes
// cannot upset the exact comparison.
std::vector<std::string> QuilmCalls() {
    std::vector<std::string> out;
    for (auto& c : qv::JavaBridge::calls())
        if (c.className == QuilmGAManager::kQuilmClass) out.push_back(Describe(c));
    return out;
}

class QuilmTest : public AdsTest {
protected:
    QuilmTest() {
        qv::DeviceInfo::Set(qv::DeviceType::Desktop, "PC");
        // The lambda reads now at every call, so a test moves time on simply by adding seconds to
        // it. DateTime takes microseconds, hence the factor of a million.
        DateTime::SetClock([this] { return DateTime::FromMicros(now * 1000000); });
    }
    ~QuilmTest() override {
        // The clock lambda holds a pointer to this fixture, so it has to be removed before the
        // fixture is gone.
        DateTime::SetClock(nullptr);
        qv::DeviceInfo::Reset();
    }
    QuilmGAManager* Make() {
        auto* host = qv::GameObject::Create("QuilmGAManager");
        // The host stays inactive until the credentials are set, so the manager starts up with
        // them. On an active object AddComponent would already look for them in the settings, as
        // the settings test below relies on.
        host->SetActive(false);
        auto* q = host->AddComponent<QuilmGAManager>();
        q->appId = 7001;
        q->appKey = "key-value-secret";
        q->appSecret = "very-secret";
        host->SetActive(true);
        return q;
    }
    int64_t now = 1700000000;
};

TEST_F(QuilmTest, StartAndQuitMessagesInTheirExactOrder) {
    Make();
    // These 125 seconds come back in the quit message twice: as allonline_time 125 and as
    // client_time 1700000125.
    now += 125;
    world->Quit();
    // The whole list is compared, so an extra, missing or swapped call fails. Fields without a
    // value are still sent, with empty text.
    const std::vector<std::string> expected = {
        "appIn(object:org.quorvane.engine.QuorvaneApplication@desktop)",
        "SetDefaultRegion()",
        "AppId(long:7001)",
        "AppId()",
        "AppKey(key-value-secret)",
        "AppSecret(very-secret)",
        "InitQuilmSDK()",
        "CreateMsg()",
        "SetMsg(game_id,)",
        "SetMsg(pack_name,Quorvane)",
        "SetMsg(gaid,)",
        "SetMsg(device_category,pc)",
        "SetMsg(enter_id,)",
        "SetMsgInt(client_time,int:1700000000)",
        "PostMsg(10001,101)",
        "CompleteMsg()",
        "CreateMsg()",
        "SetMsg(game_id,)",
        "SetMsg(pack_name,Quorvane)",
        "SetMsg(gaid,)",
        "SetMsg(device_category,pc)",
        "SetMsg(uin,)",
        "SetMsg(role_name,)",
        "SetMsg(role_id,)",
        "SetMsgInt(allonline_time,long:125)",
        "SetMsgInt(client_time,int:1700000125)",
        "PostMsg(60001,601)",
        "CompleteMsg()",
    };
    EXPECT_EQ(QuilmCalls(), expected);
    EXPECT_TRUE(logs.Contains("Quilm App Id: 7001"));
    EXPECT_TRUE(logs.Contains("Game Start Time: 1700000000"));
    EXPECT_TRUE(logs.Contains("========== Game Quit Quilm"));
    // The app id may be logged, as checked above, but the key and the secret must not turn up in
    // any line.
    for (auto& line : logs.lines()) {
        EXPECT_EQ(line.find("very-secret"), std::string::npos) << line;
        EXPECT_EQ(line.find("key-value-secret"), std::string::npos) << line;
    }
}

TEST_F(QuilmTest, OutboxHoldsBothMessagesWithKeysValuesAndCodes) {
    Make();
    now += 60;
    world->Quit();
    auto lines = qv::QuilmOutbox::ReadAll(qv::QuilmOutbox::Path());
    ASSERT_EQ(lines.size(), 2u);
    // ordered_json keeps the fields in the order they were written. Plain json sorts its keys, and
    // client_time would then come first instead of game_id.
    auto start = nlohmann::ordered_json::parse(lines[0]);
    auto quit = nlohmann::ordered_json::parse(lines[1]);
    EXPECT_EQ(start["codes"], nlohmann::ordered_json::array({"10001", "101"}));
    EXPECT_EQ(start["fields"]["pack_name"], "Quorvane");
    EXPECT_EQ(start["fields"].begin().key(), "game_id");
    EXPECT_EQ(quit["codes"], nlohmann::ordered_json::array({"60001", "601"}));
    // Compared with a number, so the text "60" would fail here.
    EXPECT_EQ(quit["fields"]["allonline_time"], 60);
    EXPECT_EQ(lines[0].find("very-secret"), std::string::npos);
}

TEST_F(QuilmTest, ASecondManagerSendsNoSecondStartMessage) {
    auto* first = Make();
    // A handle, because the second manager's object is expected to be gone after the frame and a
    // raw pointer to it would dangle.
    qv::Handle<qv::GameObject> late(qv::GameObject::Create("Late"));
    late->AddComponent<QuilmGAManager>();
    Frame();
    EXPECT_FALSE(late);
    EXPECT_EQ(QuilmGAManager::Instance, first);
    first->InitSDK();  // guarded: once per process
    int starts = 0;
    for (auto& c : QuilmCalls())
        starts += c == "PostMsg(10001,101)";
    EXPECT_EQ(starts, 1);
}

TEST_F(QuilmTest, CredentialsComeFromSettingsWhenTheSceneLeavesThemEmpty) {
    data.Write("settings.json",
               R"({"quilm_app_id": 42, "quilm_app_key": "k", "quilm_app_secret": "s"})");
    // The file was written just now, so the settings have to be read again before the manager
    // looks at them.
    qv::ServiceSettings::Reload();
    auto* q = qv::GameObject::Create("QuilmGAManager")->AddComponent<QuilmGAManager>();
    EXPECT_EQ(q->appId, 42);
    EXPECT_EQ(q->appKey, "k");
    EXPECT_EQ(q->appSecret, "s");
}

// The device type decides before the model does: an iPad model on a desktop is still a pc. Among
// handhelds the match on iPad is case-sensitive, so "ipad" counts as a phone.
TEST(DeviceCategoryTest, ByDeviceTypeAndModel) {
    struct Case {
        qv::DeviceType type;
        const char* model;
        const char* category;
    };
    const Case table[] = {
        {qv::DeviceType::Handheld, "Pixel 7", "phone"},
        {qv::DeviceType::Handheld, "SM-X700 Galaxy Tab S8", "phone"},  // Android tablets too
        {qv::DeviceType::Handheld, "iPad13,4", "tablet"},
        {qv::DeviceType::Handheld, "ipad", "phone"},
        {qv::DeviceType::Desktop, "iPad", "pc"},
        {qv::DeviceType::Console, "", "pc"},
        {qv::DeviceType::Unknown, "", "pc"},
    };
    for (auto& c : table) {
        qv::DeviceInfo::Set(c.type, c.model);
        EXPECT_EQ(QuilmGAManager::GetDeviceCate(), c.category) << c.model;
    }
    // This test has no fixture to restore the real device, so it does so itself.
    qv::DeviceInfo::Reset();
}

}  // namespace
}  // namespace game::testing
