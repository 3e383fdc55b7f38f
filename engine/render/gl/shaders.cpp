/*
 * Turns shader source into linked GL programs and holds the GLSL text of the mesh, sky and sprite
 * passes. CompileProgram puts the version lines in front of both sources, asks the cache for a
 * finished program, and only on a miss compiles, binds the attribute slots, links and stores the
 * result. A failure at either stage is logged with the shader's name and ends in 0, with the GL
 * objects made so far deleted. The mesh and sprite fragment sources splice in the same fog
 * function, so both fade alike with distance.
 */
#include "engine/render/gl/shaders.h"

#include <vector>

#include "engine/core/log.h"
#include "engine/render/gl/program_cache.h"

namespace qv::gl {

namespace {

GLuint Compile(GLenum kind, const char* name, const std::string& source) {
    GLuint s = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // One byte more than the driver reports, so data() is a valid, zero-terminated string even
        // when the log length is 0.
        std::vector<char> log(size_t(len) + 1);
        glGetShaderInfoLog(s, len, nullptr, log.data());
        Log::Error("shader ", name, (kind == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)"),
                   " does not compile: ", log.data());
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

GLuint CompileProgram(const char* name, const char* vertexSource, const char* fragmentSource,
                      bool gles, ProgramCache* cache) {
    // The only difference between the desktop and the mobile build of a shader.
    std::string prefix = gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                              : "#version 330 core\n";
    // The prefix is part of the text that makes the key, so the desktop and GLES builds of one
    // shader get different keys.
    const std::string vertex = prefix + vertexSource, fragment = prefix + fragmentSource;
    // Stays empty without a usable cache; the steps around linking test it to know whether the
    // program is to be stored.
    std::string key;
    if (cache && cache->usable()) {
        key = ProgramCache::Key(name, vertex, fragment);
        if (GLuint p = cache->Load(key)) return p;
    }
    GLuint vs = Compile(GL_VERTEX_SHADER, name, vertex);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, name, fragment);
    // Both stages are compiled before this test, so one run logs the errors of both. Whichever
    // succeeded has to be deleted here.
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    // Locations take effect only at the next link, so they must be set before glLinkProgram. Names
    // a shader does not declare are ignored, which lets one list serve all programs, even the sky
    // with no attributes at all.
    glBindAttribLocation(p, kPosition, "a_position");
    glBindAttribLocation(p, kNormal, "a_normal");
    glBindAttribLocation(p, kUv, "a_uv");
    glBindAttribLocation(p, kColor, "a_color");
    glBindAttribLocation(p, kMorphPosition, "a_morphPosition");
    glBindAttribLocation(p, kMorphNormal, "a_morphNormal");
    glBindAttribLocation(p, kBoneIndices, "a_boneIndices");
    glBindAttribLocation(p, kBoneWeights, "a_boneWeights");
    if (!key.empty()) cache->PrepareForStore(p);
    glLinkProgram(p);
    // An attached shader is only marked for deletion; it lives until the program goes, so no
    // handle has to be kept and the link log below can still be read.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(size_t(len) + 1);
        glGetProgramInfoLog(p, len, nullptr, log.data());
        Log::Error("shader ", name, " does not link: ", log.data());
        glDeleteProgram(p);
        return 0;
    }
    if (!key.empty()) cache->Store(key, p);
    return p;
}

// Fog shared by the programs: 0 none, 1 linear, 2 exponential, 3 exponential squared; the
// same formulas as FogVisibility.
#define QV_FOG_GLSL                                                                               \
    "uniform int u_fogMode;\n"                                                                    \
    "uniform vec3 u_fogColor;\n"                                                                  \
    "uniform vec3 u_fogParams; // start, end, density\n"                                          \
    "float FogVisibility(float d) {\n"                                                            \
    "  if (u_fogMode == 1) {\n"                                                                   \
    "    float range = u_fogParams.y - u_fogParams.x;\n"                                          \
    "    return range > 0.0 ? clamp((u_fogParams.y - d) / range, 0.0, 1.0) : (d < u_fogParams.y " \
    "? 1.0 : 0.0);\n"                                                                             \
    "  }\n"                                                                                       \
    "  if (u_fogMode == 2) return clamp(exp(-u_fogParams.z * d), 0.0, 1.0);\n"                    \
    "  if (u_fogMode == 3) { float x = u_fogParams.z * d; return clamp(exp(-x * x), 0.0, 1.0); "  \
    "}\n"                                                                                         \
    "  return 1.0;\n"                                                                             \
    "}\n"

// Morphing comes first, then skinning, then the model matrix, because the morph offsets are in the
// unskinned mesh's space. Bone indices arrive as floats: 2.9997 plus 0.5 truncates to 3, and the
// clamp keeps the lookup inside the bones in use. The four weights are not normalised here, so
// they must add up to 1 or the vertex is scaled. A bone count of 0 skips skinning, and u_bones
// caps a mesh at 24 bones.
const char* const kMeshVertex = R"(
in vec3 a_position;
in vec3 a_normal;
in vec2 a_uv;
in vec4 a_color;
in vec3 a_morphPosition;
in vec3 a_morphNormal;
in vec4 a_boneIndices;
in vec4 a_boneWeights;
uniform mat4 u_model;
uniform mat4 u_viewProj;
uniform mat3 u_normalMatrix;
uniform float u_morph;
uniform int u_boneCount;
uniform mat4 u_bones[24];
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
mat4 Bone(float index) { return u_bones[clamp(int(index + 0.5), 0, u_boneCount - 1)]; }
void main() {
  vec3 p = a_position + a_morphPosition * u_morph;
  vec3 n = a_normal + a_morphNormal * u_morph;
  if (u_boneCount > 0) {
    mat4 skin = Bone(a_boneIndices.x) * a_boneWeights.x + Bone(a_boneIndices.y) * a_boneWeights.y +
                Bone(a_boneIndices.z) * a_boneWeights.z + Bone(a_boneIndices.w) * a_boneWeights.w;
    p = (skin * vec4(p, 1.0)).xyz;
    n = mat3(skin) * n;
  }
  vec4 world = u_model * vec4(p, 1.0);
  v_world = world.xyz;
  v_normal = u_normalMatrix * n;
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = u_viewProj * world;
}
)";

const char* const kMeshFragment =
    "in vec3 v_world;\n"
    "in vec3 v_normal;\n"
    "in vec2 v_uv;\n"
    "in vec4 v_color;\n" QV_FOG_GLSL R"(
uniform vec4 u_color;
uniform vec3 u_emission;
uniform sampler2D u_texture;
uniform int u_lit;
uniform int u_flat;
uniform vec3 u_eye;
uniform int u_lightCount;
uniform vec3 u_lightDirection[2];
uniform vec3 u_lightColor[2];
uniform vec3 u_ambient;
out vec4 o_color;
void main() {
  vec4 base = u_color * v_color * texture(u_texture, v_uv);
  vec3 rgb = base.rgb;
  if (u_lit == 1) {
    vec3 toEye = u_eye - v_world;
    vec3 n;
    if (u_flat == 1) {
      // One normal per triangle, from the surface itself: the faceted low-poly look.
      n = normalize(cross(dFdx(v_world), dFdy(v_world)));
      if (dot(n, toEye) < 0.0) n = -n;
    } else {
      n = normalize(v_normal);
      if (!gl_FrontFacing) n = -n;
    }
    vec3 light = u_ambient;
    for (int i = 0; i < 2; ++i)
      if (i < u_lightCount) light += u_lightColor[i] * max(dot(n, -u_lightDirection[i]), 0.0);
    rgb *= light;
  }
  rgb += u_emission;
  float f = FogVisibility(length(u_eye - v_world));
  rgb = mix(u_fogColor, rgb, f);
  o_color = vec4(rgb, base.a);
}
)";

// Vertex ids 0, 1 and 2 give (-1, -1), (3, -1) and (-1, 3), a triangle whose clipped part is
// exactly the screen. With z equal to w the sky lands on the far plane, so the depth test has to
// accept a depth of 1.
const char* const kSkyVertex = R"(
out vec2 v_ndc;
void main() {
  // One triangle covering the screen, no vertex buffer needed.
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  v_ndc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const kSkyFragment = R"(
in vec2 v_ndc;
uniform mat4 u_inverseViewProj;
uniform vec3 u_top;
uniform vec3 u_horizon;
uniform vec3 u_bottom;
uniform float u_sharpness;
uniform int u_sun;
uniform vec3 u_sunDirection;
uniform vec3 u_sunColor;
uniform float u_sunCos;
uniform float u_sunGlow;
out vec4 o_color;
void main() {
  vec4 a = u_inverseViewProj * vec4(v_ndc, -1.0, 1.0);
  vec4 b = u_inverseViewProj * vec4(v_ndc, 1.0, 1.0);
  vec3 d = normalize(b.xyz / b.w - a.xyz / a.w);
  float y = clamp(d.y, -1.0, 1.0);
  vec3 c = y >= 0.0 ? mix(u_horizon, u_top, 1.0 - pow(1.0 - y, u_sharpness))
                    : mix(u_horizon, u_bottom, 1.0 - pow(1.0 + y, u_sharpness));
  if (u_sun == 1) {
    float s = dot(d, u_sunDirection);
    c += u_sunColor * u_sunGlow * pow(max(s, 0.0), 24.0);
    c = mix(c, u_sunColor, smoothstep(u_sunCos - 0.002, u_sunCos + 0.0005, s));
  }
  o_color = vec4(c, 1.0);
}
)";

// Positions are already in world space, so there is no model matrix and the fog distance uses them
// directly.
const char* const kSpriteVertex = R"(
in vec3 a_position;
in vec2 a_uv;
in vec4 a_color;
uniform mat4 u_viewProj;
out vec3 v_world;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_world = a_position;
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = u_viewProj * vec4(a_position, 1.0);
}
)";

// Additive sprites are darkened, since mixing in the fog colour would add that colour to the scene
// behind them and make distant sprites brighter.
const char* const kSpriteFragment =
    "in vec3 v_world;\n"
    "in vec2 v_uv;\n"
    "in vec4 v_color;\n" QV_FOG_GLSL R"(
uniform sampler2D u_texture;
uniform vec3 u_eye;
// How fog hides a sprite: 0 blend toward the fog colour, 1 darken (additive), 2 fade out.
uniform int u_fogStyle;
out vec4 o_color;
void main() {
  vec4 c = v_color * texture(u_texture, v_uv);
  float f = FogVisibility(length(u_eye - v_world));
  if (u_fogStyle == 0) c.rgb = mix(u_fogColor, c.rgb, f);
  else if (u_fogStyle == 1) c.rgb *= f;
  else c.a *= f;
  o_color = c;
}
)";

}  // namespace qv::gl
