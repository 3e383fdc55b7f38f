// Settings, the Java bridge recorder and the Quilm outbox behind it.
#include <cstdlib>

#include "engine/services/java_bridge.h"
#include "engine/services/quilm_outbox.h"
#include "tests/engine/services/services_fixture.h"

namespace qv::testing {
namespace {

// Reload reads the file once, while Get looks at the environment on each call: the variable set
// after Reload wins at once, with no second Reload.
TEST_F(ServicesTest, SettingsComeFromTheEnvironmentBeforeTheFile) {
    Write("settings.json", R"({"ads_sdk_key": "from-file", "quilm_app_id": 12, "probe_url": ""})");
    ServiceSettings::Reload();
    EXPECT_EQ(ServiceSettings::Get("ads_sdk_key"), "from-file");
    // The file holds the number 12, but Get hands every value back as text.
    EXPECT_EQ(ServiceSettings::Get("quilm_app_id"), "12");
    // A key absent from the file gives an empty string, not an error.
    EXPECT_EQ(ServiceSettings::Get("ads_banner_unit"), "");
    setenv("QUORVANE_ADS_SDK_KEY", "from-env", 1);
    EXPECT_EQ(ServiceSettings::Get("ads_sdk_key"), "from-env");
    // The environment belongs to the whole process, so a variable left set would leak into later
    // tests.
    unsetenv("QUORVANE_ADS_SDK_KEY");
    EXPECT_EQ(ServiceSettings::Describe("abc"), std::string("set"));
    EXPECT_EQ(ServiceSettings::Describe(""), std::string("not set"));
    EXPECT_EQ(ServiceSettings::GetNumber("quilm_app_id", 0), 12);
    // "from-file" is no number, so the caller's default of -1 comes back rather than 0.
    EXPECT_EQ(ServiceSettings::GetNumber("ads_sdk_key", -1), -1);
}

TEST_F(ServicesTest, DamagedSettingsCountAsEmpty) {
    Write("settings.json", "not json");
    ServiceSettings::Reload();
    // Text that is not JSON leaves every lookup at the empty string; the only trace is a log line
    // naming the file.
    EXPECT_EQ(ServiceSettings::Get("ads_sdk_key"), "");
    EXPECT_TRUE(logs.Contains("settings.json"));
}

TEST_F(ServicesTest, BridgeRecordsEveryCallAndReadsFieldsBack) {
    // The recorder is shared by the whole process. Without this reset, calls from earlier tests
    // would shift the indexes checked below.
    JavaBridge::ResetForTests();
    JavaClass cls("com.example.Thing");
    cls.SetStatic("Count", int64_t(5));
    EXPECT_EQ(cls.GetStatic<int64_t>("Count"), 5);
    EXPECT_EQ(cls.GetStatic<std::string>("Missing"), "");
    cls.CallStatic("Do", std::string("a"), int32_t(2));
    auto activity = JavaClass(JavaBridge::kPlayerClass).GetStatic<JavaObject>("currentActivity");
    EXPECT_FALSE(activity.isNull());
    auto app = JavaBridge::CallObject(activity, "getApplication");
    EXPECT_EQ(std::get<JavaObject>(app).className, "android.app.Application");
    auto calls = JavaBridge::calls();
    // Reads are recorded as well as writes: SetStatic, three GetStatic, CallStatic and CallObject
    // make six. "Missing" is the second read, so it sits at index 2.
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[0].kind, JavaCall::Kind::SetStatic);
    EXPECT_EQ(calls[2].member, "Missing");
    EXPECT_EQ(calls[3].member, "Do");
    // JavaValue keeps the type of each argument, so int32_t(2) has to match as an int32_t.
    EXPECT_EQ(calls[3].args, (std::vector<JavaValue>{std::string("a"), int32_t(2)}));
    EXPECT_EQ(calls[5].kind, JavaCall::Kind::CallObject);
}

TEST_F(ServicesTest, QuilmWritesOnlyCompletedMessages) {
    JavaBridge::ResetForTests();
    JavaClass quilm(QuilmOutbox::kClassName);
    quilm.SetStatic("AppSecret", std::string("hidden-secret"));
    quilm.CallStatic("InitQuilmSDK");
    EXPECT_TRUE(QuilmOutbox::initialized());
    quilm.CallStatic("CreateMsg");
    quilm.CallStatic("SetMsg", std::string("pack_name"), std::string("Quorvane"));
    quilm.CallStatic("SetMsgInt", std::string("client_time"), int32_t(17));
    quilm.CallStatic("SetMsgInt", std::string("allonline_time"), int64_t(9));
    quilm.CallStatic("PostMsg", std::string("10001"), std::string("101"));
    // The posted message is held back until CompleteMsg, so a reader of the file does not meet
    // half a message.
    EXPECT_TRUE(QuilmOutbox::ReadAll(QuilmOutbox::Path()).empty()) << "not before CompleteMsg";
    quilm.CallStatic("CompleteMsg");
    quilm.CallStatic("CompleteMsg");  // without a message: nothing
    auto lines = QuilmOutbox::ReadAll(dir / "quilm_outbox.jsonl");
    ASSERT_EQ(lines.size(), 1u);
    // Fields stand in the order they were set, not alphabetically, and both integer widths come
    // out as bare numbers. The exact match also shows that AppSecret is not written into the line.
    EXPECT_EQ(
        lines[0],
        R"({"codes":["10001","101"],"fields":{"pack_name":"Quorvane","client_time":17,"allonline_time":9}})");
    EXPECT_TRUE(logs.Contains("CompleteMsg without CreateMsg"));
}

}  // namespace
}  // namespace qv::testing
