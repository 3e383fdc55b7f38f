// Opens the window and shows the demo street. Options:
//   --screenshot FILE  write frame N (see --frames) as a PNG and quit
//   --frames N         frames to run (default: until the window is closed)
//   --require-driver D fail unless SDL uses video driver D (the render test asks for x11)
//   --gles             draw through an OpenGL ES 3.0 context (the phone's), and fail without one
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/app/window.h"
#include "engine/core/world.h"
#include "engine/render/render_types.h"
#include "engine/render/renderer.h"
#include "tools/render_demo/demo_scene.h"

int main(int argc, char** argv) {
    std::string screenshot, driver;
    long frames = -1;
    bool gles = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--screenshot" && i + 1 < argc)
            screenshot = argv[++i];
        else if (a == "--frames" && i + 1 < argc)
            frames = std::atol(argv[++i]);
        else if (a == "--require-driver" && i + 1 < argc)
            driver = argv[++i];
        else if (a == "--gles")
            gles = true;
        else {
            std::fprintf(
                stderr,
                "usage: render_demo [--screenshot FILE] [--frames N] [--require-driver NAME] "
                "[--gles]\n");
            return 2;
        }
    }
    if (!screenshot.empty() && frames < 0) frames = 30;

    qv::Window window;
    if (!window.Open("Quorvane render demo", 540, 960, gles)) return 1;
    qv::World world;
    qv::InstallRenderSystems(world);
    auto* renderer = world.GetSystem<qv::Renderer>();
    qv::DemoScene scene = qv::BuildDemoScene();

    for (long frame = 1; frames < 0 || frame <= frames; ++frame) {
        if (!window.PumpEvents()) break;
        qv::AnimateDemoScene(scene, float(frame) / 60.f);
        world.Step(1.0 / 60.0);
        if (frame == 1) {
            std::printf("video driver: %s\ngl: %s (%s)\ndrawable: %.0f x %.0f\n",
                        window.videoDriver().c_str(), renderer->glVersion().c_str(),
                        window.egl() ? "EGL" : "GLX", window.drawableSize().x,
                        window.drawableSize().y);
            std::fflush(stdout);
            if (!driver.empty() && window.videoDriver() != driver) {
                std::fprintf(stderr, "wrong video driver: wanted %s, got %s\n", driver.c_str(),
                             window.videoDriver().c_str());
                return 3;
            }
            if (!renderer->active()) {
                std::fprintf(stderr, "the renderer did not get a GL context\n");
                return 4;
            }
            if (gles && (!window.gles() || !window.egl() || !renderer->gles())) {
                std::fprintf(stderr, "asked for OpenGL ES 3.0 over EGL but got %s (%s)\n",
                             renderer->glVersion().c_str(), window.egl() ? "EGL" : "GLX");
                return 6;
            }
        }
        if (frame == frames && !screenshot.empty()) {
            // Read before the swap: afterwards the back buffer is undefined.
            if (!renderer->SaveScreenshot(screenshot)) {
                std::fprintf(stderr, "could not write %s\n", screenshot.c_str());
                return 5;
            }
            std::printf("screenshot: %s (%d draw calls, %d triangles)\n", screenshot.c_str(),
                        renderer->stats().drawCalls, renderer->stats().triangles);
        }
        window.Swap();
    }
    world.Quit();
    return 0;
}
