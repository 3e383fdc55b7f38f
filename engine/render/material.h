#pragma once
// How a surface looks: colour, optional texture, lighting and blending. Materials are assets
// shared by renderers; a renderer's own colour override lives on the renderer.
#include <memory>
#include <string>

#include "engine/core/asset.h"
#include "engine/math/math.h"
#include "engine/render/texture.h"

namespace qv {

enum class BlendMode { Opaque, Alpha, Additive };

struct Material : Asset {
    Color color = Colors::White;
    std::shared_ptr<Texture> texture;
    /// Lit by the directional lights and ambient; unlit shows the colour as is.
    bool lit = true;
    /// Faceted look: one normal per triangle, taken from the surface itself.
    bool flat = true;
    /// Alpha (or additive) blended, drawn after the opaque objects, far to near.
    bool transparent = false;
    bool additive = false;
    bool doubleSided = false;
    /// Added after lighting (glowing pickups).
    Color emission = Colors::Black;
    /// Fog applies unless switched off (UI-like world objects).
    bool fog = true;
    /// Draw order tie-breaker inside the transparent queue (higher draws later).
    int renderQueue = 0;

    BlendMode blendMode() const {
        return !transparent ? BlendMode::Opaque : additive ? BlendMode::Additive : BlendMode::Alpha;
    }
    /// A number unique to this material, for sorting draws.
    uint32_t id() const { return id_; }

    Material();
    Material(const Material& other);
    Material& operator=(const Material& other);

    static std::shared_ptr<Material> Make(Color color, bool lit = true, bool flat = true);
    /// Reads `{"color": "#ff8800", "lit": true, "flat": true, "texture": "path", ...}`; none and
    /// a message naming `file` when the text is malformed.
    static std::shared_ptr<Material> FromJson(const std::string& text, const std::string& file);

private:
    uint32_t id_;
};

}  // namespace qv
