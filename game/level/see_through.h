#pragma once
// Road scenery the camera passes under or beside (the start arch, gate frames): while any of its
// renderers stands between the camera and the character it fades, so the runner is never hidden
// for a moment; once clear it comes back exactly as it was. Only the scenery carrying this
// component is tested each frame (a short list kept while enabled), never every renderer.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/math.h"

namespace qv {
class MeshFilter;
class MeshRenderer;
}  // namespace qv

namespace game {

class SeeThrough : public qv::Component {
    QV_COMPONENT(SeeThrough)
public:
    SeeThrough() = default;
    /// A copy (a prefab instance) starts unfaded, with its own renderers to find.
    SeeThrough(const SeeThrough& other);
    ~SeeThrough() override;

    /// Opacity while in the way, as a fraction of the scenery's own.
    float fadedAlpha = 0.3f;
    /// Seconds to fade out fully; coming back takes twice as long.
    float fadeTime = 0.15f;
    /// Current opacity fraction, 1 when drawn as authored.
    float alpha = 1;

    /// The character seen from `eye` as the segment `low`..`high` padded by `radius`: every
    /// enabled SeeThrough standing on a sightline to it moves `dt` seconds towards faded, every
    /// other one towards its own look.
    static void FadeBetween(const qv::Vec3& eye, const qv::Vec3& low, const qv::Vec3& high,
                            float radius, float dt);
    /// True when a renderer of this scenery meets a sightline from `eye` to a point of the
    /// segment `low`..`high` (taken every half unit, up to sixteen), its box padded by `radius`.
    bool Blocks(const qv::Vec3& eye, const qv::Vec3& low, const qv::Vec3& high, float radius) const;
    /// Enabled scenery of this kind.
    static const std::vector<SeeThrough*>& all();

    void OnEnable() override;
    void OnDisable() override;

private:
    /// The sightlines of one frame, and the box around them.
    struct Sight {
        /// Sightlines end on the segment every half unit or closer, so that no renderer
        /// thicker than that once padded passes between two of them.
        static constexpr int kMaxTargets = 16;
        static constexpr float kSpacing = 0.5f;
        qv::Vec3 eye, targets[kMaxTargets], pad, lo, hi;
        int count = 0;
        /// The longest sightline, padded.
        float reach = 0;
        static Sight Of(const qv::Vec3& eye, const qv::Vec3& low, const qv::Vec3& high,
                        float radius);
    };
    bool Blocks(const Sight& sight) const;
    bool Near(const Sight& sight) const;

    struct Part {
        qv::Handle<qv::MeshRenderer> renderer;
        qv::Handle<qv::MeshFilter> filter;
        /// The renderer's world box when last measured (none: no mesh).
        qv::Vec3 lo{0, 0, 0}, hi{0, 0, 0};
        bool hasBox = false;
        /// The renderer's own colour override, put back when the fade ends.
        bool overrideColor = false;
        qv::Color color;
    };
    void Collect() const;
    /// Measures the renderers' world boxes and how far they reach from this object.
    void Measure() const;
    void SetAlpha(float a);

    mutable std::vector<Part> parts_;
    mutable bool collected_ = false;
    /// How far the renderers reach from this object's position, and that position, when they
    /// were measured: road scenery stands still, so they are measured again only when the
    /// whole object is found moved near the camera. Scenery whose reach stays clear of every
    /// sightline is passed over without a look at its renderers.
    mutable float reach_ = 0;
    mutable qv::Vec3 measuredAt_{0, 0, 0};
    bool faded_ = false;
    int registryIndex_ = -1;
};

}  // namespace game
