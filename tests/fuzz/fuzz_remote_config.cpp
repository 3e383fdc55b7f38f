// Feeds arbitrary bytes to the game as its remote_config.json: the file reader, then the ads
// facade taking its timing values from it. Nothing may crash, and whatever the file says, the
// values in force stay inside their ranges.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/app/launch_options.h"
#include "engine/core/log.h"
#include "engine/services/analytics.h"
#include "engine/services/remote_config.h"
#include "game/ads/base_ads_manager.h"

namespace {

struct Folder {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("qv_fuzz_remote_" + std::to_string(::getpid()));
    Folder() {
        std::filesystem::create_directories(dir);
        qv::LaunchOptions options;
        options.dataDir = dir.string();
        qv::LaunchOptions::SetCurrent(options);
        qv::Log::SetSink([](qv::LogLevel, std::string_view) {});
        qv::Analytics::Initialize();
    }
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

[[noreturn]] void Fail(const char* what, float value) {
    std::fprintf(stderr, "fuzz_remote_config: %s out of range: %g\n", what, double(value));
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Folder folder;
    std::string text(reinterpret_cast<const char*>(data), size);

    qv::RemoteValues values;
    std::string error;
    if (!qv::ParseRemoteConfig(text, values, error) && error.empty()) std::abort();

    // The whole way in: the file on disk, read by the analytics stand-in, applied by the facade.
    std::ofstream(folder.dir / "remote_config.json", std::ios::trunc) << text;
    qv::Analytics::CheckRemoteConfigNow();
    game::BaseAdsManager::MyOnRemoteConfigsUpdateFunction();
    using Ads = game::BaseAdsManager;
    const float day = 24 * 60 * 60;
    if (!(Ads::INTER_ADS >= 1 && Ads::INTER_ADS <= day)) Fail("INTER_ADS", Ads::INTER_ADS);
    if (!(Ads::AFK_ADS >= 1 && Ads::AFK_ADS <= day)) Fail("AFK_ADS", Ads::AFK_ADS);
    if (!(Ads::FORCE_ADS >= 1 && Ads::FORCE_ADS <= day)) Fail("FORCE_ADS", Ads::FORCE_ADS);
    if (Ads::START_ADS_LV < 1) Fail("START_ADS_LV", float(Ads::START_ADS_LV));
    return 0;
}
