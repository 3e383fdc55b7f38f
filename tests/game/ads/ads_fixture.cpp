/*
 * Gives ads tests a known starting state and clears it afterwards: analytics, the Java bridge, the
 * current ad network, class-level ad timings, time scale and sound are process-wide, so a test
 * would otherwise inherit them. The data folder is a member, so launch options already point at it
 * when the fixture's constructor body runs. MakeManager then builds the callback queue before the
 * manager, and Run and Frame drive both by stepping the world.
 */
#include "tests/game/ads/ads_fixture.h"

#include <fstream>
#include <random>

#include "engine/audio/audio_listener.h"
#include "game/ads/base_ads_manager.h"

namespace game::testing {

DataFolder::DataFolder() {
    path_ = std::filesystem::temp_directory_path() /
            ("qv-ads-" + std::to_string(std::random_device{}()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
    qv::LaunchOptions options;
    options.dataDir = path_.string();
    qv::LaunchOptions::SetCurrent(options);
    qv::ServiceSettings::Reload();
}

DataFolder::~DataFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
    // Reset and reloaded so that later code does not keep settings read from the removed folder.
    qv::LaunchOptions::SetCurrent({});
    qv::ServiceSettings::Reload();
}

void DataFolder::Write(const std::string& name, const std::string& text) const {
    std::ofstream(path_ / name) << text;
}

AdsTest::AdsTest() {
    qv::Analytics::ResetForTests();
    qv::JavaBridge::ResetForTests();
    qv::AdNetwork::SetCurrent(fake);
    BaseAdsManager::ResetClassValues();
    qv::Time::SetTimeScale(1);
    qv::AudioListener::SetPause(false);
}

AdsTest::~AdsTest() {
    // The world goes first, so its components are destroyed while the fake network is still
    // current.
    world.reset();
    qv::AdNetwork::SetCurrent(nullptr);
    qv::Analytics::ResetForTests();
    std::lock_guard lock(ThreadedCallbackManager::lockObject);
    ThreadedCallbackManager::callbackQueue.clear();
}

MAXAdsManager* AdsTest::MakeManager(bool initSdk) {
    qv::GameObject::Create("ThreadedCallbackManager")->AddComponent<ThreadedCallbackManager>();
    ads = qv::GameObject::Create("MAXAdsManager")->AddComponent<MAXAdsManager>();
    Frame();
    if (initSdk) fake->CompleteInit();
    return ads;
}

void AdsTest::Run(double seconds) {
    qv::testing::StepSeconds(*world, seconds, kFrame);
}

std::vector<std::string> AdsTest::AdEvents() const {
    std::vector<std::string> out;
    for (auto& e : qv::Analytics::events())
        if (e.kind == "ad") out.push_back(e.action + "/" + e.adType + "/" + e.name);
    return out;
}

}  // namespace game::testing
