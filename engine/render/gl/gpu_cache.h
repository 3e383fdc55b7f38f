#pragma once
// Internal: GPU copies of meshes and textures, uploaded on first use, refreshed when the CPU
// copy's version or identity changes, dropped after a while unused.
#include <epoxy/gl.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace qv {
struct Mesh;
struct Texture;
struct RenderTexture;
}  // namespace qv

namespace qv::gl {

struct GpuMesh {
    GLuint vao = 0, vbo = 0, skinVbo = 0, ibo = 0;
    /// Offset (in indices) and count of each sub-mesh in the index buffer.
    std::vector<std::pair<GLsizei, GLsizei>> ranges;
    bool hasMorph = false, hasBones = false;
    uint64_t tag = 0;
    uint32_t version = 0;
    long lastUsed = 0;
};

struct GpuTexture {
    GLuint texture = 0;
    GLuint fbo = 0, depth = 0;  // render textures only
    int width = 0, height = 0;
    uint64_t tag = 0;
    uint32_t version = 0;
    long lastUsed = 0;
};

class GpuCache {
public:
    ~GpuCache();
    const GpuMesh& Get(const Mesh& mesh);
    GLuint Get(const Texture& texture);
    /// The framebuffer of a render texture, made (or resized) on first use.
    const GpuTexture& Target(const RenderTexture& target);
    /// Advances the frame counter and frees what has not been used for a while.
    void EndFrame();
    /// Frees everything (the context is going away).
    void Release();

private:
    std::unordered_map<const void*, GpuMesh> meshes_;
    std::unordered_map<const void*, GpuTexture> textures_;
    long frame_ = 0;
};

}  // namespace qv::gl
