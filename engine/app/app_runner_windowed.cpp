// The windowed frame loop: real frame times, drawing, the frame-rate cap, screenshots.
#include <chrono>
#include <cstdio>
#include <thread>

#include "engine/app/app_runner.h"
#include "engine/app/window.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/render/renderer.h"

namespace qv {

int AppRunner::RunWindowed(Window& window) {
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    auto realDelta = [&last] {
        auto now = Clock::now();
        double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        return dt;
    };
    // The frames that build and activate the boot scene have no picture (game time and frame
    // numbers stay those of a headless run, so recorded input lines up): they run while the
    // window is still opening, and the first frame presented already shows the boot screen.
    window.ReportPlannedScreen();
    while (!bootSceneActive() && !StopRequested())
        Step(realDelta());
    if (!window.FinishOpen()) return NoWindow();
    // The shaders are built before the boot scene starts (and the game quiets the log).
    if (auto* renderer = world_->GetSystem<Renderer>()) renderer->Prepare();
    window.SetEvents(&platform_);
    last = Clock::now();  // waiting for the window is no frame's time
    long frame = 0;
    bool screenshotFailed = false;
    while (window.PumpEvents()) {
        if (platform_.backgrounded()) {
            // Nothing is drawn or stepped until the app is in front again; the time away is no
            // frame's time.
            window.WaitForEvents(100);
            last = Clock::now();
            continue;
        }
        const auto start = Clock::now();
        // Only presented frames count towards --frames. The picture is shown as soon as it is
        // drawn, before the frame's end (a scene built, objects destroyed).
        const bool shows = bootSceneActive();
        bool presented = false, lastFrame = false;
        Step(realDelta(), [&] {
            if (!shows && !StopRequested()) return;
            presented = true;
            ++frame;
            lastFrame = (options_.frames >= 0 && frame >= options_.frames) || StopRequested();
            if (lastFrame && !options_.screenshot.empty()) {
                auto* renderer = world_->GetSystem<Renderer>();
                if (!renderer || !renderer->SaveScreenshot(options_.screenshot)) {
                    std::fprintf(stderr, "quorvane: could not write the screenshot %s\n",
                                 options_.screenshot.c_str());
                    screenshotFailed = true;
                }
            }
            window.Swap();
        });
        if (lastFrame || (presented && StopRequested())) break;
        if (!presented) continue;
        // The frame-rate cap; vsync usually holds the loop already.
        int fps = Application::targetFrameRate();
        if (fps > 0) {
            auto next = start + std::chrono::duration_cast<Clock::duration>(
                                    std::chrono::duration<double>(1.0 / fps));
            if (next > Clock::now()) std::this_thread::sleep_until(next);
        }
    }
    return screenshotFailed ? 1 : 0;
}

}  // namespace qv
