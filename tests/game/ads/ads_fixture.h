#pragma once
// A world with the ads manager over the scriptable ad network, a fresh data folder and the
// main-thread callback queue, stepped with fixed frames.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/app/launch_options.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/services/analytics.h"
#include "engine/services/fake_ad_network.h"
#include "engine/services/java_bridge.h"
#include "engine/services/service_settings.h"
#include "game/ads/max_ads_manager.h"
#include "game/ads/threaded_callback_manager.h"
#include "tests/testing/harness.h"

namespace game::testing {

/// A fresh data folder as the run's --data-dir, removed afterwards.
class DataFolder {
public:
    DataFolder();
    ~DataFolder();
    const std::filesystem::path& path() const { return path_; }
    void Write(const std::string& name, const std::string& text) const;

private:
    std::filesystem::path path_;
};

class AdsTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0;

    AdsTest();
    ~AdsTest() override;

    /// Creates the callback queue and the ads manager; `initSdk` finishes the SDK start.
    MAXAdsManager* MakeManager(bool initSdk = true);
    /// Steps whole frames until `seconds` of game time (at time scale 1) have passed.
    void Run(double seconds);
    void Frame() { world->Step(kFrame); }
    /// Ad events reported to analytics, as "action/type/placement".
    std::vector<std::string> AdEvents() const;

    DataFolder data;
    std::shared_ptr<qv::FakeAdNetwork> fake = std::make_shared<qv::FakeAdNetwork>();
    qv::testing::LogCapture logs;
    std::unique_ptr<qv::World> world = std::make_unique<qv::World>();
    MAXAdsManager* ads = nullptr;
};

}  // namespace game::testing
