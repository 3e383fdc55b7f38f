/*
 * Gives each service test its own data folder, log capture and world, and puts the process-wide
 * state back afterwards. The constructor makes the folder and sets it in the launch options before
 * the settings are reloaded, as the reload depends on them. Tests then drop files into the folder
 * and step simulated time.
 */
#pragma once
// A world stepped with fixed frames and a fresh data folder given as the run's --data-dir.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "engine/app/launch_options.h"
#include "engine/core/world.h"
#include "engine/services/analytics.h"
#include "engine/services/service_settings.h"
#include "tests/testing/harness.h"

namespace qv::testing {

class ServicesTest : public ::testing::Test {
protected:
    ServicesTest() {
        // The random number and the test's name keep runs side by side out of each other's
        // folders.
        dir = std::filesystem::temp_directory_path() /
              ("qv-services-" + std::to_string(std::random_device{}()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        LaunchOptions options;
        options.dataDir = dir.string();
        LaunchOptions::SetCurrent(options);
        ServiceSettings::Reload();
        Analytics::ResetForTests();
    }
    ~ServicesTest() override {
        // The world ends before the static services are reset and the folder goes, so its systems
        // do not outlive what they use.
        world.reset();
        Analytics::ResetForTests();
        LaunchOptions::SetCurrent({});
        ServiceSettings::Reload();
        // With an error code, a failed removal does not throw out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
    }
    void Run(double seconds) { StepSeconds(*world, seconds); }

    std::filesystem::path dir;
    LogCapture logs;
    // Held by pointer so that a test can end the world early. Run must not be called after that,
    // while the destructor's reset then does nothing.
    std::unique_ptr<World> world = std::make_unique<World>();
};

}  // namespace qv::testing
