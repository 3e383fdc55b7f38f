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

int AppRunner::RunWindowed() {
    Window window;
    if (!window.Open("Quorvane", options_.width, options_.height, options_.gles)) {
        std::fprintf(stderr,
                     "quorvane: no window could be opened. To play without a display run:\n"
                     "  quorvane --headless --frames 600\n");
        return 1;
    }
    window.SetEvents(&platform_);
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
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
        auto now = Clock::now();
        double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        // The frames that build and activate the boot scene still run (game time and frame
        // numbers stay those of a headless run, so recorded input lines up), but they have no
        // picture: the first frame presented already shows the boot screen. Only presented
        // frames count towards --frames.
        const bool shows = bootSceneActive();
        Step(dt);
        if (!shows && !StopRequested()) continue;
        ++frame;
        bool lastFrame = (options_.frames >= 0 && frame >= options_.frames) || StopRequested();
        if (lastFrame && !options_.screenshot.empty()) {
            auto* renderer = world_->GetSystem<Renderer>();
            if (!renderer || !renderer->SaveScreenshot(options_.screenshot)) {
                std::fprintf(stderr, "quorvane: could not write the screenshot %s\n",
                             options_.screenshot.c_str());
                screenshotFailed = true;
            }
        }
        window.Swap();
        if (lastFrame) break;
        // The frame-rate cap; vsync usually holds the loop already.
        int fps = Application::targetFrameRate();
        if (fps > 0) {
            auto next = now + std::chrono::duration_cast<Clock::duration>(
                                  std::chrono::duration<double>(1.0 / fps));
            if (next > Clock::now()) std::this_thread::sleep_until(next);
        }
    }
    return screenshotFailed ? 1 : 0;
}

}  // namespace qv
