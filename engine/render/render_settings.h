#pragma once
// Scene-wide look: fog, ambient light and the sky. Game code switches skies at run time.
#include <memory>
#include <string>

#include "engine/core/asset.h"
#include "engine/math/math.h"

namespace qv {

enum class FogMode { Linear, Exponential, ExponentialSquared };

struct FogSettings {
    bool enabled = false;
    FogMode mode = FogMode::Linear;
    Color color{0.75f, 0.85f, 0.95f, 1};
    float start = 20;
    float end = 120;
    float density = 0.01f;
};

/// How much of a surface at `distance` stays visible through the fog: 1 clear, 0 all fog.
/// The shaders use the same formulas.
float FogVisibility(const FogSettings& fog, float distance);

enum class SkyKind { Gradient, SunAndSky };

/// A sky drawn behind everything by cameras that clear to the sky.
struct SkyMaterial : Asset {
    SkyKind kind = SkyKind::Gradient;
    Color top = Color::Hex(0x3a8ee6);
    Color horizon = Color::Hex(0xbfe6ff);
    Color bottom = Color::Hex(0xf2f7ff);
    /// Higher: the horizon band is thinner.
    float horizonSharpness = 2;
    // Sun and sky: a disc with a glow in the direction the main light comes from.
    Color sunColor = Color::Hex(0xfff4c2);
    /// Angular size of the disc in degrees.
    float sunSize = 4;
    float sunGlow = 0.6f;

    /// The sky colour looking along `direction` (world space), without the sun. Shared with
    /// the shader so tests can check what the sky looks like.
    Color Sample(const Vec3& direction) const;
    /// `{"kind": "gradient"|"sun", "top": "#3a8ee6", "horizon": ..., "bottom": ..., ...}`.
    static std::shared_ptr<SkyMaterial> FromJson(const std::string& text, const std::string& file);
};

class RenderSettings {
public:
    static FogSettings& fog();
    static Color ambientLight();
    static void SetAmbientLight(Color c);
    static std::shared_ptr<SkyMaterial> skybox();
    static void SetSkybox(std::shared_ptr<SkyMaterial> sky);
    /// Back to the defaults (tests, scene changes).
    static void Reset();
};

}  // namespace qv
