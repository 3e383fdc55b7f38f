#pragma once
// Draws the world: every camera (render textures first, then by depth), then the screen quads.
// Without a current GL context (headless runs) it only clears the screen quads, so nothing else
// in the engine needs a GPU.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"

namespace qv {

struct RenderStats {
    int drawCalls = 0;
    int triangles = 0;
    int cameras = 0;
};

class Renderer : public EngineSystem {
public:
    Renderer();
    ~Renderer() override;

    void Render() override;
    void Shutdown() override;
    /// Late in the frame, after the other systems.
    int order() const override { return 1000; }

    /// Builds the shaders with the current context now instead of at the first frame drawn (a
    /// window that has just opened). False when there is no context or they cannot be built
    /// (logged once; nothing is drawn then).
    bool Prepare();
    /// A GL context was current at the last frame and the renderer drew with it.
    bool active() const;
    /// "OpenGL 4.5 (Core Profile) Mesa ..." or "OpenGL ES 3.2 ..." once active; empty before.
    std::string glVersion() const;
    /// The context is OpenGL ES and the shaders were compiled as GLSL ES 3.00.
    bool gles() const;
    const RenderStats& stats() const { return stats_; }
    /// Where linked shader programs are kept between runs (set before the first frame drawn);
    /// none by default.
    void SetProgramCacheFolder(const std::filesystem::path& folder);

    /// The frame just drawn, RGBA rows from the top. Call it before the window swaps buffers.
    /// Empty when there is no context.
    std::vector<uint8_t> ReadPixels(int& width, int& height) const;
    /// Reads the frame and writes it as a PNG; false when there is nothing to read or the file
    /// cannot be written.
    bool SaveScreenshot(const std::string& path) const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
    RenderStats stats_;
};

/// Writes RGBA rows (top first) as a PNG file.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace qv
