#pragma once
// A fresh game world for the menus, with the web-address settings cleared and the URL opener's
// record forgotten.
#include <stdlib.h>

#include "engine/services/java_bridge.h"
#include "engine/services/url_opener.h"
#include "tests/game/run/run_fixture.h"

namespace game::testing {

class MenuTest : public RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        for (const char* env : kEnv)
            ::unsetenv(env);
        qv::UrlOpener::ResetForTests();
        qv::JavaBridge::ResetForTests();
    }
    void TearDown() override {
        for (const char* env : kEnv)
            ::unsetenv(env);
        RunTest::TearDown();
    }
    static constexpr const char* kEnv[] = {"QUORVANE_PRIVACY_POLICY_URL", "QUORVANE_STORE_HOST",
                                           "QUORVANE_DEBUG_OVERLAY"};
};

}  // namespace game::testing
