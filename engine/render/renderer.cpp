/*
 * Turns the world's cameras, meshes, sprites and pending screen quads into GL draws once a frame.
 * Render gets the shaders built through Prepare, sorts the active cameras and hands each to
 * DrawCamera, which binds the target, clears it and runs the passes in a fixed order: opaque
 * meshes, blob shadows, transparent meshes, particles, labels. Shadows, particles, labels and the
 * canvas share one path: BeginSprites sets the program, Quad appends vertices to a common list,
 * and FlushSprites draws and empties it. GL state carries over from pass to pass, so a pass that
 * is moved has to set what it needs.
 */
#include "engine/render/renderer.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/render/blob_shadow.h"
#include "engine/render/camera.h"
#include "engine/render/canvas2d.h"
#include "engine/render/draw_list.h"
#include "engine/render/font.h"
#include "engine/render/gl/gpu_cache.h"
#include "engine/render/gl/program_cache.h"
#include "engine/render/gl/shaders.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "engine/render/sprite_textures.h"
#include "engine/render/text_label_3d.h"

namespace qv {

namespace {

// The layout must match the attribute pointers set in Init: 12 bytes of position, 8 of uv and 4 of
// colour make a stride of 24.
struct SpriteVertex {
    float position[3];
    float uv[2];
    uint8_t color[4];
};

// Clamps before scaling so values outside 0 to 1 saturate instead of wrapping: 1.2 gives 255, and
// 0.5 gives 127.5, which rounds to 128.
uint8_t Byte(float v) {
    return uint8_t(std::lround(Clamp01(v) * 255.f));
}

struct Program {
    GLuint id = 0;
    // Gives -1 for a name the linked program does not use; GL ignores uniform writes to -1, so
    // callers need no check.
    GLint Loc(const char* name) const { return glGetUniformLocation(id, name); }
};

}  // namespace

struct Renderer::Impl {
    bool ready = false;
    // Set when Init fails and not reset afterwards, so Prepare does not compile the shaders and
    // log the error again each frame.
    bool failed = false;
    bool gles = false;
    std::string version;
    Program mesh, sky, sprite;
    // emptyVao has no attributes; it is there because a core profile refuses to draw without a
    // bound vertex array, even when the shader reads no vertex data.
    GLuint emptyVao = 0, spriteVao = 0, spriteVbo = 0;
    gl::GpuCache cache;
    gl::ProgramCache programs;
    std::vector<DrawItem> drawList;
    // Vertices waiting for the next FlushSprites. A batch has one texture and one GL state, so the
    // list must be empty before either changes.
    std::vector<SpriteVertex> sprites;
    int width = 0, height = 0;  // of the default framebuffer at the last frame

    // Per camera.
    Mat4 viewProj{1};
    // The camera values are written by DrawCamera before its passes and read by all of them; a
    // pass run on its own would use those of the previous camera.
    Vec3 eye{0, 0, 0};
    Vec3 camRight{1, 0, 0}, camUp{0, 1, 0};

    // Needs a current context. Returns false as soon as one of the three programs is missing,
    // before any vertex array or buffer is made.
    bool Init() {
        const char* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        version = v ? v : "";
        gles = !epoxy_is_desktop_gl();
        mesh.id = gl::CompileProgram("mesh", gl::kMeshVertex, gl::kMeshFragment, gles, &programs);
        sky.id = gl::CompileProgram("sky", gl::kSkyVertex, gl::kSkyFragment, gles, &programs);
        sprite.id =
            gl::CompileProgram("sprite", gl::kSpriteVertex, gl::kSpriteFragment, gles, &programs);
        if (!mesh.id || !sky.id || !sprite.id) return false;
        glGenVertexArrays(1, &emptyVao);
        glGenVertexArrays(1, &spriteVao);
        glGenBuffers(1, &spriteVbo);
        // The vertex array records these pointers together with the buffer bound at this moment,
        // so the buffer has to be bound first and FlushSprites need not describe the layout again.
        glBindVertexArray(spriteVao);
        glBindBuffer(GL_ARRAY_BUFFER, spriteVbo);
        glEnableVertexAttribArray(gl::kPosition);
        glVertexAttribPointer(gl::kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex),
                              reinterpret_cast<const void*>(offsetof(SpriteVertex, position)));
        glEnableVertexAttribArray(gl::kUv);
        glVertexAttribPointer(gl::kUv, 2, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex),
                              reinterpret_cast<const void*>(offsetof(SpriteVertex, uv)));
        glEnableVertexAttribArray(gl::kColor);
        // GL_TRUE normalises the bytes, so 255 reaches the shader as 1.0.
        glVertexAttribPointer(gl::kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(SpriteVertex),
                              reinterpret_cast<const void*>(offsetof(SpriteVertex, color)));
        glBindVertexArray(0);
        // A sampler's unit is stored in the program, so setting it once is enough as long as
        // BindTexture keeps to unit 0.
        for (Program* p : {&mesh, &sprite}) {
            glUseProgram(p->id);
            glUniform1i(p->Loc("u_texture"), 0);
        }
        Log::Info("renderer: ", version, gles ? " (GLES shaders)" : " (GL core shaders)",
                  programs.loaded()
                      ? ", " + std::to_string(programs.loaded()) + " programs from the shader cache"
                      : std::string());
        return true;
    }

    // Needs the context to be current. Ids return to zero and ready to false, so a second release
    // is not attempted and a later Prepare builds everything anew.
    void Release() {
        cache.Release();
        for (Program* p : {&mesh, &sky, &sprite})
            if (p->id) glDeleteProgram(p->id), p->id = 0;
        if (emptyVao) glDeleteVertexArrays(1, &emptyVao);
        if (spriteVao) glDeleteVertexArrays(1, &spriteVao);
        if (spriteVbo) glDeleteBuffers(1, &spriteVbo);
        emptyVao = spriteVao = spriteVbo = 0;
        ready = false;
    }

    // Writes to whichever program is in use, so `p` must already be bound. Mode 0 is no fog, 1
    // linear, 2 exponential and 3 any other FogMode; colour and parameters are sent even when the
    // mode is 0.
    void SetFog(const Program& p, bool enabled) {
        const FogSettings& fog = RenderSettings::fog();
        int mode = !enabled || !fog.enabled           ? 0
                   : fog.mode == FogMode::Linear      ? 1
                   : fog.mode == FogMode::Exponential ? 2
                                                      : 3;
        glUniform1i(p.Loc("u_fogMode"), mode);
        glUniform3f(p.Loc("u_fogColor"), fog.color.r, fog.color.g, fog.color.b);
        glUniform3f(p.Loc("u_fogParams"), fog.start, fog.end, fog.density);
    }

    // Runs right after the depth clear and before the meshes. It neither tests nor writes depth,
    // so whatever is drawn later covers it. Without a skybox it returns with no state changed.
    void DrawSky(const Camera& cam) {
        auto sky = RenderSettings::skybox();
        if (!sky) return;
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glDisable(GL_BLEND);
        glUseProgram(sky.get() ? this->sky.id : 0);
        const Program& p = this->sky;
        // Takes clip space back to the world, from which the shader can find the view direction of
        // a pixel.
        Mat4 inv = glm::inverse(cam.viewProjectionMatrix());
        glUniformMatrix4fv(p.Loc("u_inverseViewProj"), 1, GL_FALSE, &inv[0][0]);
        glUniform3f(p.Loc("u_top"), sky->top.r, sky->top.g, sky->top.b);
        glUniform3f(p.Loc("u_horizon"), sky->horizon.r, sky->horizon.g, sky->horizon.b);
        glUniform3f(p.Loc("u_bottom"), sky->bottom.r, sky->bottom.g, sky->bottom.b);
        // The floor of 0.01 keeps a zero or negative sharpness from reaching the shader.
        glUniform1f(p.Loc("u_sharpness"), std::max(sky->horizonSharpness, 0.01f));
        bool sun = sky->kind == SkyKind::SunAndSky;
        glUniform1i(p.Loc("u_sun"), sun ? 1 : 0);
        // Direction used when the scene has no light. Otherwise the first light decides, negated
        // because its forward points away from the sun.
        Vec3 toSun{0.3f, 0.5f, 0.8f};
        if (!Light::all().empty()) toSun = -Light::all()[0]->transform()->forward();
        toSun = glm::normalize(toSun);
        glUniform3f(p.Loc("u_sunDirection"), toSun.x, toSun.y, toSun.z);
        glUniform3f(p.Loc("u_sunColor"), sky->sunColor.r, sky->sunColor.g, sky->sunColor.b);
        // sunSize is the full angle in degrees, so the half angle is compared as a cosine: a size
        // of 10 gives cos 5°, about 0.996.
        glUniform1f(p.Loc("u_sunCos"), std::cos(sky->sunSize * 0.5f * Deg2Rad));
        glUniform1f(p.Loc("u_sunGlow"), sky->sunGlow);
        glBindVertexArray(emptyVao);
        // Three vertices with no buffer behind them: the vertex shader has to make their positions
        // itself.
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }

    // A null texture becomes the white one, so untextured materials and quads go through the same
    // shader as textured ones.
    void BindTexture(const std::shared_ptr<Texture>& t) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, cache.Get(t ? *t : *Texture::White()));
    }

    // Blends colour and alpha by separate rules. Additive leaves the target's alpha as it was,
    // while alpha blending accumulates coverage: a source alpha of 0.5 gives 0.5 over an empty
    // target and 1 over an opaque one.
    void SetBlend(BlendMode mode) {
        if (mode == BlendMode::Opaque) {
            glDisable(GL_BLEND);
            return;
        }
        glEnable(GL_BLEND);
        if (mode == BlendMode::Additive)
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        else
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                GL_ONE_MINUS_SRC_ALPHA);
    }

    // Draws whatever drawList holds now; DrawCamera calls it twice, with the opaque and then the
    // transparent part. State is changed only when the material or mesh differs from the previous
    // item, so runs of equal items are cheap.
    void DrawMeshes(RenderStats& stats) {
        const Program& p = mesh;
        glUseProgram(p.id);
        glUniformMatrix4fv(p.Loc("u_viewProj"), 1, GL_FALSE, &viewProj[0][0]);
        glUniform3f(p.Loc("u_eye"), eye.x, eye.y, eye.z);
        Color amb = RenderSettings::ambientLight();
        glUniform3f(p.Loc("u_ambient"), amb.r, amb.g, amb.b);
        // Only the first two lights in the registry count; the arrays here hold two, so a higher
        // limit needs them enlarged along with the shader's.
        int lights = 0;
        Vec3 dirs[2];
        Vec3 colors[2];
        for (Light* l : Light::all()) {
            if (lights == 2) break;
            dirs[lights] = glm::normalize(l->transform()->forward());
            colors[lights] = Vec3(l->color.r, l->color.g, l->color.b) * l->intensity;
            ++lights;
        }
        glUniform1i(p.Loc("u_lightCount"), lights);
        if (lights) {
            glUniform3fv(p.Loc("u_lightDirection"), lights, &dirs[0].x);
            glUniform3fv(p.Loc("u_lightColor"), lights, &colors[0].x);
        }
        GLint locModel = p.Loc("u_model"), locNormal = p.Loc("u_normalMatrix"),
              locColor = p.Loc("u_color"), locEmission = p.Loc("u_emission"),
              locLit = p.Loc("u_lit"), locFlat = p.Loc("u_flat"), locMorph = p.Loc("u_morph"),
              locBoneCount = p.Loc("u_boneCount"), locBones = p.Loc("u_bones"),
              locFogMode = p.Loc("u_fogMode");
        SetFog(p, true);
        const FogSettings& fog = RenderSettings::fog();
        // The same mapping as in SetFog, kept here because fog can be switched per material; the
        // two must stay in step.
        int fogMode = !fog.enabled                       ? 0
                      : fog.mode == FogMode::Linear      ? 1
                      : fog.mode == FogMode::Exponential ? 2
                                                         : 3;

        // These start as null on each call because the passes between two calls change program,
        // blending and vertex array; the first item therefore sets everything.
        const Material* lastMaterial = nullptr;
        const Mesh* lastMesh = nullptr;
        const gl::GpuMesh* gpu = nullptr;
        glEnable(GL_DEPTH_TEST);
        // LEQUAL lets a surface at exactly the same depth as an earlier one still draw, which a
        // second material over the same geometry depends on.
        glDepthFunc(GL_LEQUAL);
        for (const DrawItem& item : drawList) {
            const Material& m = *item.material;
            if (&m != lastMaterial) {
                lastMaterial = &m;
                bool transparent = m.transparent;
                SetBlend(m.blendMode());
                // Transparent surfaces test depth but do not write it, so they cannot hide other
                // transparent ones drawn after them.
                glDepthMask(transparent ? GL_FALSE : GL_TRUE);
                if (m.doubleSided)
                    glDisable(GL_CULL_FACE);
                else
                    glEnable(GL_CULL_FACE);
                BindTexture(m.texture);
                glUniform1i(locLit, m.lit ? 1 : 0);
                glUniform1i(locFlat, m.flat ? 1 : 0);
                glUniform3f(locEmission, m.emission.r, m.emission.g, m.emission.b);
                glUniform1i(locFogMode, m.fog ? fogMode : 0);
            }
            if (item.mesh != lastMesh) {
                lastMesh = item.mesh;
                gpu = &cache.Get(*item.mesh);
                glBindVertexArray(gpu->vao);
            }
            // A renderer may name a submesh the mesh does not have; that item is skipped rather
            // than read past the ranges.
            if (size_t(item.subMesh) >= gpu->ranges.size()) continue;
            const MeshRenderer& r = *item.renderer;
            Color c = r.overrideColor ? r.color : m.color;
            // An override with alpha below 1 on an opaque material turns blending on for this draw
            // alone. Depth is still written, as the depth mask comes from the material.
            if (r.overrideColor && c.a < 1 && !m.transparent) {
                SetBlend(BlendMode::Alpha);
                lastMaterial = nullptr;  // restore the material's state on the next draw
            }
            glUniform4f(locColor, c.r, c.g, c.b, c.a);
            glUniformMatrix4fv(locModel, 1, GL_FALSE, &item.model[0][0]);
            // The inverse transpose keeps normals perpendicular to surfaces under uneven scale: a
            // model stretched by 2 along x scales the normal's x by 0.5.
            glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(item.model)));
            glUniformMatrix3fv(locNormal, 1, GL_FALSE, &nm[0][0]);
            // Both are sent for every item, zero included; otherwise an unskinned mesh would
            // inherit the morph and bones of the item before it.
            float morph = 0;
            int boneCount = 0;
            if (r.skinned()) {
                auto& s = static_cast<const SkinnedMeshRenderer&>(r);
                // Weights run in percent, so 50 becomes a morph of 0.5. A mesh without morph data
                // stays at 0 whatever the weight.
                if (gpu->hasMorph) morph = s.blendShapeWeight / 100.f;
                if (gpu->hasBones) {
                    auto bones = s.BoneMatrices();
                    boneCount = int(bones.size());
                    if (boneCount)
                        glUniformMatrix4fv(locBones, boneCount, GL_FALSE, &bones[0][0][0]);
                }
            }
            glUniform1f(locMorph, morph);
            glUniform1i(locBoneCount, boneCount);
            auto [offset, count] = gpu->ranges[size_t(item.subMesh)];
            // The range's offset counts indices while GL wants bytes: an offset of 300 becomes
            // 1200.
            glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(size_t(offset) * sizeof(uint32_t)));
            ++stats.drawCalls;
            stats.triangles += count / 3;
        }
        glBindVertexArray(0);
        glDepthMask(GL_TRUE);
    }

    // --- Sprites: particles, blob shadows, 3D text, screen quads ---

    void Quad(const Vec3 corners[4], const Vec2 uvs[4], const Color& c) {
        SpriteVertex v[4];
        for (int i = 0; i < 4; ++i) {
            v[i] = {{corners[i].x, corners[i].y, corners[i].z},
                    {uvs[i].x, uvs[i].y},
                    {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}};
        }
        // Two triangles per quad, no index buffer.
        for (int i : {0, 1, 2, 0, 2, 3})
            sprites.push_back(v[i]);
    }

    // Draws with the program and blending already set, so BeginSprites and SetBlend come first. An
    // empty list costs no draw call.
    void FlushSprites(const std::shared_ptr<Texture>& texture, RenderStats& stats) {
        if (sprites.empty()) return;
        BindTexture(texture);
        glBindVertexArray(spriteVao);
        glBindBuffer(GL_ARRAY_BUFFER, spriteVbo);
        // Replaces the whole buffer store each time, so data of an earlier batch that the GPU may
        // still be reading is not overwritten.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(sprites.size() * sizeof(SpriteVertex)),
                     sprites.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, GLsizei(sprites.size()));
        ++stats.drawCalls;
        // Six vertices make a quad, so 10 quads are 60 vertices and 20 triangles.
        stats.triangles += int(sprites.size() / 3);
        sprites.clear();
    }

    // Leaves blending and depth to the caller. Fog style is 1 for additive particles, 2 for
    // shadows and 0 for the rest. Culling goes off because a quad may be seen from either side.
    void BeginSprites(const Mat4& vp, bool fog, int fogStyle) {
        const Program& p = sprite;
        glUseProgram(p.id);
        glUniformMatrix4fv(p.Loc("u_viewProj"), 1, GL_FALSE, &vp[0][0]);
        glUniform3f(p.Loc("u_eye"), eye.x, eye.y, eye.z);
        glUniform1i(p.Loc("u_fogStyle"), fogStyle);
        SetFog(p, fog);
        glDisable(GL_CULL_FACE);
    }

    void DrawShadows(RenderStats& stats) {
        if (BlobShadow::all().empty()) return;
        BeginSprites(viewProj, true, 2);
        SetBlend(BlendMode::Alpha);
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pulls the quads towards the viewer in depth, so together with the small lift below they
        // win against the ground they lie on instead of flickering. It is disabled again at the
        // end so later passes are not shifted.
        glPolygonOffset(-1, -4);
        static const Vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (const BlobShadow* s : BlobShadow::all()) {
            if (!s->isActiveAndEnabled()) continue;
            float a = s->CurrentOpacity();
            if (a <= 0) continue;
            Vec3 g = s->GroundPoint() + Vec3(0, 0.02f, 0);
            // The quad lies flat in the world's XZ plane, with size.y running along z: a size of
            // (2, 1) reaches 1 either way in x and 0.5 in z.
            Vec3 hx{s->size.x * 0.5f, 0, 0}, hz{0, 0, s->size.y * 0.5f};
            Vec3 corners[4] = {g - hx - hz, g + hx - hz, g + hx + hz, g - hx + hz};
            Quad(corners, uvs, Color(0.05f, 0.05f, 0.12f, a));
        }
        FlushSprites(SpriteTextures::Shadow(), stats);
        glDisable(GL_POLYGON_OFFSET_FILL);
    }

    // Each system is a batch of its own, because blending and fog style differ between systems.
    // Particles follow the order of their list and do not write depth.
    void DrawParticles(RenderStats& stats) {
        static const Vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (const ParticleSystem* ps : ParticleSystem::all()) {
            if (!ps->isActiveAndEnabled() || ps->particles().empty()) continue;
            bool additive = ps->blend == ParticleBlend::Additive;
            BeginSprites(viewProj, true, additive ? 1 : 0);
            SetBlend(additive ? BlendMode::Additive : BlendMode::Alpha);
            glEnable(GL_DEPTH_TEST);
            glDepthMask(GL_FALSE);
            bool local = ps->simulationSpace == ParticleSpace::Local;
            const Mat4& m = ps->transform()->localToWorldMatrix();
            for (const Particle& p : ps->particles()) {
                // Local particles move with their transform; others are already in world space.
                // Only the centre is transformed, so the transform's scale does not change a
                // particle's size.
                Vec3 c = local ? Vec3(m * Vec4(p.position, 1)) : p.position;
                // Spanning the quad by the camera's own axes keeps it facing the view.
                Vec3 r = camRight * (p.size * 0.5f), u = camUp * (p.size * 0.5f);
                Vec3 corners[4] = {c - r - u, c + r - u, c + r + u, c - r + u};
                Quad(corners, uvs, ps->ColorAt(p.age / p.lifetime));
            }
            FlushSprites(SpriteTextures::SoftDot(), stats);
        }
    }

    void DrawLabels(const Camera& cam, RenderStats& stats) {
        if (TextLabel3D::all().empty()) return;
        BeginSprites(viewProj, true, 0);
        SetBlend(BlendMode::Alpha);
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        constexpr float kPixels = TextLabel3D::kLayoutPixels;
        std::vector<Quad2D> quads;
        for (const TextLabel3D* l : TextLabel3D::all()) {
            if (!l->isActiveAndEnabled() || l->text.empty()) continue;
            auto font = Font::Default(l->bold);
            if (!font) continue;
            const float fade = l->EdgeFade(cam);
            if (fade <= 0) continue;
            const TextLabel3D::Placement p = l->Place(*font, camRight, camUp);
            // Lays out one copy of the text, shifted in layout pixels, and maps each glyph corner
            // to the world through the placement. Fade multiplies alpha, so outline and fill
            // disappear together.
            auto emit = [&](Vec2 offset, Color color) {
                color.a *= fade;
                quads.clear();
                font->Append(quads, l->text, kPixels, p.topLeft + offset, color);
                for (const Quad2D& q : quads) {
                    Vec3 corners[4];
                    for (int i = 0; i < 4; ++i)
                        corners[i] =
                            p.origin + (p.right * q.corners[i].x + p.up * q.corners[i].y) * p.scale;
                    Quad(corners, q.uvs, color);
                }
            };
            if (l->outline) {
                const float o = TextLabel3D::kOutlinePixels;
                // Eight copies, 45 degrees apart (0.785398 radians), form the outline. They are
                // queued before the fill, so the fill lands on top within the same batch.
                for (int k = 0; k < 8; ++k) {
                    float a = float(k) * 0.785398f;
                    emit({std::cos(a) * o, std::sin(a) * o}, l->outlineColor);
                }
            }
            emit({0, 0}, l->color);
            // Flushed per label because bold and regular text may come from different atlases.
            FlushSprites(font->atlas(), stats);
        }
    }

    // Runs once after all cameras, straight to the window, with no depth test: later quads cover
    // earlier ones.
    void DrawCanvas(RenderStats& stats) {
        const auto& quads = Canvas2D::Pending();
        if (quads.empty()) return;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width, height);
        // Places the origin at the bottom left with y upwards, one unit per drawable pixel.
        Mat4 ortho = glm::ortho(0.f, float(width), 0.f, float(height), -1.f, 1.f);
        BeginSprites(ortho, false, 0);
        SetBlend(BlendMode::Alpha);
        glDisable(GL_DEPTH_TEST);
        // Screen quads are in window pixels; scale them when the drawable is larger (high DPI).
        float sx = Screen::width() > 0 ? float(width) / float(Screen::width()) : 1.f;
        float sy = Screen::height() > 0 ? float(height) / float(Screen::height()) : 1.f;
        std::shared_ptr<Texture> current;
        bool first = true;
        for (const Quad2D& q : quads) {
            // Batches only neighbours with the same texture; sorting by texture would save draws
            // but break the overlap order. The first flush finds an empty list and does nothing.
            if (first || q.texture != current) {
                FlushSprites(current, stats);
                current = q.texture;
                first = false;
            }
            Vec3 corners[4];
            for (int i = 0; i < 4; ++i)
                corners[i] = {q.corners[i].x * sx, q.corners[i].y * sy, 0};
            Quad(corners, q.uvs, q.color);
        }
        // The last run has no texture change after it, so it is sent here.
        FlushSprites(current, stats);
    }

    void DrawCamera(const Camera& cam, RenderStats& stats) {
        int w = width, h = height;
        if (cam.targetTexture) {
            const auto& target = cache.Target(*cam.targetTexture);
            glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
            w = target.width;
            h = target.height;
        } else {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
        }
        glViewport(0, 0, w, h);
        viewProj = cam.viewProjectionMatrix();
        eye = cam.transform()->position();
        camRight = cam.transform()->right();
        camUp = cam.transform()->up();
        // glClear obeys the depth mask, and earlier passes leave it off; without this line the
        // depth buffer would keep its old contents.
        glDepthMask(GL_TRUE);
        switch (cam.clearFlags) {
            case CameraClearFlags::Skybox:
                glClear(GL_DEPTH_BUFFER_BIT);
                DrawSky(cam);
                break;
            case CameraClearFlags::SolidColor:
                glClearColor(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b,
                             cam.backgroundColor.a);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                break;
            case CameraClearFlags::Depth:
                glClear(GL_DEPTH_BUFFER_BIT);
                break;
            case CameraClearFlags::Nothing:
                break;
        }
        BuildDrawList(MakeDrawView(cam), drawList);
        // Opaque draws come first in the list; blob shadows go between them and the
        // transparent ones so glass and effects cover the shadows.
        auto firstTransparent = std::find_if(drawList.begin(), drawList.end(),
                                             [](const DrawItem& d) { return (d.key >> 63) != 0; });
        std::vector<DrawItem> transparent(firstTransparent, drawList.end());
        drawList.erase(firstTransparent, drawList.end());
        DrawMeshes(stats);
        DrawShadows(stats);
        // The first call is done with the opaque items, so the list is reused to feed the
        // transparent ones to the same method.
        drawList = std::move(transparent);
        DrawMeshes(stats);
        DrawParticles(stats);
        DrawLabels(cam, stats);
        ++stats.cameras;
    }
};

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}

Renderer::~Renderer() {
    // GL objects can be deleted only while a context is current. After Shutdown ready is false, so
    // nothing is released twice.
    if (impl_->ready && SDL_GL_GetCurrentContext()) impl_->Release();
}

void Renderer::SetProgramCacheFolder(const std::filesystem::path& folder) {
    // Init is what reads the cache, so programs that are already built are unaffected.
    impl_->programs = gl::ProgramCache(folder);
}

void Renderer::Shutdown() {
    if (impl_->ready && SDL_GL_GetCurrentContext()) impl_->Release();
    // Cleared even when no context was left to release with, so active() stops reporting a working
    // renderer.
    impl_->ready = false;
}

bool Renderer::active() const {
    return impl_->ready;
}
std::string Renderer::glVersion() const {
    return impl_->version;
}
bool Renderer::gles() const {
    return impl_->ready && impl_->gles;
}

bool Renderer::Prepare() {
    Impl& im = *impl_;
    // Having no context is not a failure: the next call tries again, whereas a failed build is
    // final.
    if (!SDL_GL_GetCurrentContext() || im.failed) return false;
    if (!im.ready) {
        im.ready = im.Init();
        if (!im.ready) {
            im.failed = true;
            Log::Error("renderer: the shaders could not be built; drawing nothing");
            return false;
        }
    }
    return true;
}

void Renderer::Render() {
    stats_ = {};
    Impl& im = *impl_;
    if (!Prepare()) {
        // The quads are dropped even though nothing was drawn; otherwise a headless run would pile
        // them up frame after frame.
        Canvas2D::Clear();
        return;
    }
    int w = 0, h = 0;
    if (SDL_Window* win = SDL_GL_GetCurrentWindow()) SDL_GL_GetDrawableSize(win, &w, &h);
    // Without a usable drawable size the screen size is used, at least 1 by 1, so the viewport and
    // projection are never empty.
    if (w <= 0 || h <= 0) {
        w = std::max(Screen::width(), 1);
        h = std::max(Screen::height(), 1);
    }
    im.width = w;
    im.height = h;
    glFrontFace(GL_CW);  // meshes wind clockwise seen from the front (left-handed world)
    glCullFace(GL_BACK);

    std::vector<Camera*> cameras;
    for (Camera* c : Camera::all())
        if (c->isActiveAndEnabled()) cameras.push_back(c);
    // Cameras with a target texture go first so window cameras can show this frame's result.
    // Within each group lower depth draws first, and equal depths keep registry order: window 0,
    // texture 5, window -1 becomes texture 5, window -1, window 0.
    std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) {
        bool ta = a->targetTexture != nullptr, tb = b->targetTexture != nullptr;
        if (ta != tb) return ta;
        return a->depth < b->depth;
    });
    // No camera means no clear, so the window is blacked out here before the canvas draws over it.
    if (cameras.empty()) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, w, h);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (Camera* c : cameras)
        im.DrawCamera(*c, stats_);
    im.DrawCanvas(stats_);
    Canvas2D::Clear();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    im.cache.EndFrame();
}

// Both sizes are zero when it cannot read. If Prepare has run but no frame has been drawn, they
// are also zero and the result is empty.
std::vector<uint8_t> Renderer::ReadPixels(int& width, int& height) const {
    width = height = 0;
    if (!impl_->ready || !SDL_GL_GetCurrentContext()) return {};
    width = impl_->width;
    height = impl_->height;
    std::vector<uint8_t> bottomUp(size_t(width) * size_t(height) * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Rows must be tightly packed, as the row arithmetic below assumes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    // GL hands the rows bottom first; images are stored top first.
    std::vector<uint8_t> out(bottomUp.size());
    size_t row = size_t(width) * 4;
    // Row y is taken from height - 1 - y: with 720 rows, output row 0 comes from row 719.
    for (int y = 0; y < height; ++y)
        std::copy_n(bottomUp.begin() + std::ptrdiff_t(size_t(height - 1 - y) * row), row,
                    out.begin() + std::ptrdiff_t(size_t(y) * row));
    return out;
}

bool Renderer::SaveScreenshot(const std::string& path) const {
    int w = 0, h = 0;
    auto pixels = ReadPixels(w, h);
    if (pixels.empty()) return false;
    return WritePng(path, w, h, pixels);
}

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
    // The size must match exactly, because the PNG writer trusts width and height and would read
    // beyond a shorter buffer.
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4)
        return false;
    // Screenshots are opaque: force alpha to 255 so viewers do not show holes.
    std::vector<uint8_t> opaque = rgba;
    for (size_t i = 3; i < opaque.size(); i += 4)
        opaque[i] = 255;
    return stbi_write_png(path.c_str(), width, height, 4, opaque.data(), width * 4) != 0;
}

}  // namespace qv
