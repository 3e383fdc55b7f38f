/*
 * Keeps GL copies of meshes, textures and render targets, in tables keyed by the address of the
 * CPU object. A lookup compares the stored tag and, for meshes and plain textures, the version,
 * and builds or refreshes the GL objects when they differ. EndFrame moves the frame counter and
 * now and then frees entries whose stamp is too old; Release frees the rest. Except for the
 * destructor, the methods may call GL, so they need the context to be current.
 */
#include "engine/render/gl/gpu_cache.h"

#include <cstring>

#include "engine/render/gl/shaders.h"
#include "engine/render/mesh.h"
#include "engine/render/render_texture.h"

namespace qv::gl {

namespace {

// Sweeps run each 120 frames, so an entry goes 601 to 720 frames after its stamp: one stamped at
// frame 130 is freed at frame 840.
constexpr long kEvictAfterFrames = 600;

// Interleaved layout of the main vertex buffer, 36 bytes a vertex. The attribute setup in Upload
// takes its offsets from here, so types and component counts must change in both places.
struct Vertex {
    float position[3];
    float normal[3];
    float uv[2];
    uint8_t color[4];
};

// Second stream, bound just for meshes with morphs or bones, so that plain meshes do not pay for
// its 44 bytes a vertex.
struct SkinVertex {
    float morphPosition[3];
    float morphNormal[3];
    uint8_t bones[4];
    float weights[4];
};

// Clamps to 0..1 before scaling, as a larger value would wrap in the byte; 0.5 becomes 128.
uint8_t Byte(float v) {
    return uint8_t(std::lround(std::min(std::max(v, 0.f), 1.f) * 255.f));
}

// Deletes the names that exist and sets them to zero, so a later Upload makes new ones.
void Free(GpuMesh& m) {
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
    GLuint buffers[3] = {m.vbo, m.skinVbo, m.ibo};
    for (GLuint b : buffers)
        if (b) glDeleteBuffers(1, &b);
    m = {};
}

void Free(GpuTexture& t) {
    if (t.texture) glDeleteTextures(1, &t.texture);
    if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
    if (t.depth) glDeleteRenderbuffers(1, &t.depth);
    t = {};
}

// Fills the buffers from the CPU mesh, reusing the GL names on a refresh. Attribute arrays shorter
// than the positions are padded with an up normal, zero texture coordinates and white.
void Upload(GpuMesh& g, const Mesh& mesh) {
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
    }
    size_t n = mesh.positions.size();
    std::vector<Vertex> vertices(n);
    for (size_t i = 0; i < n; ++i) {
        Vertex& v = vertices[i];
        std::memcpy(v.position, &mesh.positions[i].x, sizeof v.position);
        Vec3 nrm = i < mesh.normals.size() ? mesh.normals[i] : Vec3(0, 1, 0);
        std::memcpy(v.normal, &nrm.x, sizeof v.normal);
        Vec2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : Vec2(0);
        v.uv[0] = uv.x;
        v.uv[1] = uv.y;
        Color c = i < mesh.colors.size() ? mesh.colors[i] : Colors::White;
        v.color[0] = Byte(c.r);
        v.color[1] = Byte(c.g);
        v.color[2] = Byte(c.b);
        v.color[3] = Byte(c.a);
    }
    // The vertex array records the attribute pointers and the index buffer bound below, so it has
    // to be bound first.
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STATIC_DRAW);
    auto attrib = [](GLuint slot, GLint size, GLenum type, GLboolean norm, GLsizei stride,
                     size_t offset) {
        glEnableVertexAttribArray(slot);
        // Takes the buffer bound to GL_ARRAY_BUFFER at this moment, so each stream's buffer must
        // be bound before its attributes are described.
        glVertexAttribPointer(slot, size, type, norm, stride,
                              reinterpret_cast<const void*>(offset));
    };
    attrib(kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), offsetof(Vertex, position));
    attrib(kNormal, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), offsetof(Vertex, normal));
    attrib(kUv, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), offsetof(Vertex, uv));
    attrib(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), offsetof(Vertex, color));

    // An array counts only when it has one entry for each vertex; otherwise it is ignored as a
    // whole. Bones also need bind poses.
    g.hasMorph = mesh.blendShapeDeltas.size() == n && n > 0;
    g.hasBones = mesh.boneWeights.size() == n && n > 0 && !mesh.bindPoses.empty();
    if (g.hasMorph || g.hasBones) {
        if (!g.skinVbo) glGenBuffers(1, &g.skinVbo);
        std::vector<SkinVertex> skin(n);
        for (size_t i = 0; i < n; ++i) {
            SkinVertex& s = skin[i];
            Vec3 dp = g.hasMorph ? mesh.blendShapeDeltas[i] : Vec3(0);
            Vec3 dn = g.hasMorph && mesh.blendShapeNormalDeltas.size() == n
                          ? mesh.blendShapeNormalDeltas[i]
                          : Vec3(0);
            std::memcpy(s.morphPosition, &dp.x, sizeof s.morphPosition);
            std::memcpy(s.morphNormal, &dn.x, sizeof s.morphNormal);
            BoneWeight w = g.hasBones ? mesh.boneWeights[i] : BoneWeight{};
            for (int k = 0; k < 4; ++k) {
                s.bones[k] = w.bones[size_t(k)];
                s.weights[k] = w.weights[size_t(k)];
            }
        }
        glBindBuffer(GL_ARRAY_BUFFER, g.skinVbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(skin.size() * sizeof(SkinVertex)), skin.data(),
                     GL_STATIC_DRAW);
        attrib(kMorphPosition, 3, GL_FLOAT, GL_FALSE, sizeof(SkinVertex),
               offsetof(SkinVertex, morphPosition));
        attrib(kMorphNormal, 3, GL_FLOAT, GL_FALSE, sizeof(SkinVertex),
               offsetof(SkinVertex, morphNormal));
        // Not normalised: bone 7 reaches the shader as 7.0, whereas the colour bytes above are
        // mapped to 0..1.
        attrib(kBoneIndices, 4, GL_UNSIGNED_BYTE, GL_FALSE, sizeof(SkinVertex),
               offsetof(SkinVertex, bones));
        attrib(kBoneWeights, 4, GL_FLOAT, GL_FALSE, sizeof(SkinVertex),
               offsetof(SkinVertex, weights));
    } else {
        // The vertex array remembers slots enabled by an earlier upload; a mesh that has lost its
        // skinning must not go on reading the old stream.
        for (GLuint slot : {kMorphPosition, kMorphNormal, kBoneIndices, kBoneWeights})
            glDisableVertexAttribArray(slot);
    }

    std::vector<uint32_t> indices;
    g.ranges.clear();
    for (auto& sub : mesh.subMeshes) {
        // Sub-meshes of 6 and 9 indices give the ranges (0, 6) and (6, 9). An index outside the
        // vertices is replaced by 0, so in a mesh of 4 vertices index 9 becomes 0.
        g.ranges.emplace_back(GLsizei(indices.size()), GLsizei(sub.size()));
        for (uint32_t i : sub)
            indices.push_back(i < n ? i : 0);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    // Unbound so that a later index buffer binding is not recorded in this mesh's vertex array.
    glBindVertexArray(0);
    g.tag = mesh.tag.value();
    g.version = mesh.version;
}

}  // namespace

// Makes no GL calls; the objects are given back through Release, while the context still exists.
GpuCache::~GpuCache() = default;

const GpuMesh& GpuCache::Get(const Mesh& mesh) {
    GpuMesh& g = meshes_[&mesh];
    // The address alone does not identify a mesh, since a new one may be allocated where an old
    // one was freed. The tag tells them apart, and the version shows edits to the same mesh.
    if (!g.vao || g.tag != mesh.tag.value() || g.version != mesh.version) Upload(g, mesh);
    g.lastUsed = frame_;
    return g;
}

GLuint GpuCache::Get(const Texture& texture) {
    if (auto* rt = dynamic_cast<const RenderTexture*>(&texture)) return Target(*rt).texture;
    GpuTexture& g = textures_[&texture];
    g.lastUsed = frame_;
    // A hit returns without binding anything, so callers cannot count on the texture being bound
    // afterwards.
    if (g.texture && g.tag == texture.tag.value() && g.version == texture.version) return g.texture;
    if (!g.texture) glGenTextures(1, &g.texture);
    glBindTexture(GL_TEXTURE_2D, g.texture);
    const bool coverage = texture.channels == 1;
    // When the pixel count does not match the size, a single magenta pixel is uploaded instead,
    // which shows on screen and avoids reading past the vector.
    bool ok = texture.width > 0 && texture.height > 0 &&
              texture.pixels.size() ==
                  size_t(texture.width) * size_t(texture.height) * (coverage ? 1u : 4u);
    static const uint8_t kMagenta[4] = {255, 0, 255, 255};
    // Rows are tightly packed. With the default alignment of 4, a coverage row 5 pixels wide would
    // be read as 8 bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (ok && coverage) {
        // One byte a pixel on the GPU too; sampled as white with the coverage as alpha.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, texture.width, texture.height, 0, GL_RED,
                     GL_UNSIGNED_BYTE, texture.pixels.data());
        const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
        for (int i = 0; i < 4; ++i)
            glTexParameteri(GL_TEXTURE_2D, GLenum(GL_TEXTURE_SWIZZLE_R + i), swizzle[i]);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, ok ? texture.width : 1, ok ? texture.height : 1, 0,
                     GL_RGBA, GL_UNSIGNED_BYTE, ok ? texture.pixels.data() : kMagenta);
        // Set back explicitly, because the same GL texture may have held coverage before.
        const GLint identity[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
        for (int i = 0; i < 4; ++i)
            glTexParameteri(GL_TEXTURE_2D, GLenum(GL_TEXTURE_SWIZZLE_R + i), identity[i]);
    }
    GLint filter = texture.linearFilter ? GL_LINEAR : GL_NEAREST;
    GLint wrap = texture.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    // No mipmaps are uploaded, and GL's default minifying filter would need them.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    g.tag = texture.tag.value();
    g.version = texture.version;
    g.width = texture.width;
    g.height = texture.height;
    return g.texture;
}

const GpuTexture& GpuCache::Target(const RenderTexture& target) {
    GpuTexture& g = textures_[&target];
    g.lastUsed = frame_;
    int w = std::max(target.width, 1), h = std::max(target.height, 1);
    // A target has no CPU pixels to compare, so identity and size decide. A change of either
    // rebuilds all three objects, and the old picture is lost.
    if (g.fbo && g.tag == target.tag.value() && g.width == w && g.height == h) return g;
    Free(g);
    glGenTextures(1, &g.texture);
    glBindTexture(GL_TEXTURE_2D, g.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenRenderbuffers(1, &g.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, g.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glGenFramebuffers(1, &g.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, g.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g.texture, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, g.depth);
    // Building leaves the default framebuffer bound, whatever was bound before, so callers bind
    // the returned one themselves.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    g.tag = target.tag.value();
    g.width = w;
    g.height = h;
    return g;
}

void GpuCache::EndFrame() {
    ++frame_;
    if (frame_ % 120 != 0) return;
    for (auto it = meshes_.begin(); it != meshes_.end();)
        if (frame_ - it->second.lastUsed > kEvictAfterFrames) {
            Free(it->second);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    for (auto it = textures_.begin(); it != textures_.end();)
        if (frame_ - it->second.lastUsed > kEvictAfterFrames) {
            Free(it->second);
            it = textures_.erase(it);
        } else {
            ++it;
        }
}

// The tables end up empty, so later lookups would upload from scratch.
void GpuCache::Release() {
    for (auto& [k, m] : meshes_)
        Free(m);
    for (auto& [k, t] : textures_)
        Free(t);
    meshes_.clear();
    textures_.clear();
}

}  // namespace qv::gl
