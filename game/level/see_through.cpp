/*
 * Fades scenery standing between an eye and a character, then restores it. Enabled components sit
 * in one static list; FadeBetween builds one set of sightlines, tests each listed component
 * against it and moves its alpha a step towards the faded value or 1. Renderers are collected on
 * first need, and their world boxes are kept until the object moves. SetAlpha both remembers and
 * changes the renderers' colours, so the two stay in step.
 */
#include "game/level/see_through.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/reflection_json.h"
#include "engine/core/transform.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/registry.h"

namespace game {

QV_REFLECT(SeeThrough) {
    t.Field("fadedAlpha", &SeeThrough::fadedAlpha).Field("fadeTime", &SeeThrough::fadeTime);
}

namespace {

std::vector<SeeThrough*>& Registry() {
    static std::vector<SeeThrough*> list;
    return list;
}

/// The world box of a mesh's bounds under `model` (the box around the turned box).
void WorldBox(const qv::Bounds& local, const qv::Mat4& model, qv::Vec3& lo, qv::Vec3& hi) {
    const qv::Vec3 centre = qv::Vec3(model * qv::Vec4(local.center, 1));
    // Each matrix column is a local axis in world space, so the absolute columns times the extents
    // add up to the half size. Extents of 1 turned 45 degrees about y give 0.707 + 0.707 = 1.414
    // along x and z.
    qv::Vec3 half{0, 0, 0};
    for (int axis = 0; axis < 3; ++axis)
        half += glm::abs(qv::Vec3(model[axis])) * local.extents[axis];
    lo = centre - half;
    hi = centre + half;
}

/// The segment `a`..`b` meets the box `lo`..`hi` (slabs).
bool SegmentMeetsBox(const qv::Vec3& a, const qv::Vec3& b, const qv::Vec3& lo, const qv::Vec3& hi) {
    const qv::Vec3 d = b - a;
    // The stretch of the segment inside every slab so far, held to 0..1 so that a box beyond
    // either end does not count. From x 0 to 10, a slab 4..6 narrows it to 0.4..0.6.
    float enter = 0, leave = 1;
    for (int axis = 0; axis < 3; ++axis) {
        if (std::abs(d[axis]) < 1e-6f) {
            if (a[axis] < lo[axis] || a[axis] > hi[axis]) return false;
            continue;
        }
        float t0 = (lo[axis] - a[axis]) / d[axis];
        float t1 = (hi[axis] - a[axis]) / d[axis];
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    return true;
}

/// The boxes `alo`..`ahi` and `blo`..`bhi` do not meet.
inline bool Apart(const qv::Vec3& alo, const qv::Vec3& ahi, const qv::Vec3& blo,
                  const qv::Vec3& bhi) {
    return ahi.x < blo.x || ahi.y < blo.y || ahi.z < blo.z || alo.x > bhi.x || alo.y > bhi.y ||
           alo.z > bhi.z;
}

}  // namespace

// Only the two settings are copied. The other members take their defaults, so the copy holds
// neither the source's renderers nor its place in the list.
SeeThrough::SeeThrough(const SeeThrough& o)
    : Component(o), fadedAlpha(o.fadedAlpha), fadeTime(o.fadeTime) {}

SeeThrough::~SeeThrough() {
    qv::detail::RegistryRemove(Registry(), this,
                               [](SeeThrough* s) -> int& { return s->registryIndex_; });
}

const std::vector<SeeThrough*>& SeeThrough::all() {
    return Registry();
}

void SeeThrough::OnEnable() {
    qv::detail::RegistryAdd(Registry(), this,
                            [](SeeThrough* s) -> int& { return s->registryIndex_; });
}

void SeeThrough::OnDisable() {
    // Scenery switched off (a gate taken) comes back as authored when it is switched on again.
    SetAlpha(1);
    qv::detail::RegistryRemove(Registry(), this,
                               [](SeeThrough* s) -> int& { return s->registryIndex_; });
}

// Runs once for each component: collected_ is not cleared again, so the list keeps the renderers
// found at the first call.
void SeeThrough::Collect() const {
    // Hidden children count too (a gate shows its red or its blue frame).
    collected_ = true;
    for (qv::MeshRenderer* r : gameObject()->GetComponentsInChildren<qv::MeshRenderer>(true))
        parts_.push_back({r,
                          r->gameObject()->GetComponent<qv::MeshFilter>(),
                          {},
                          {},
                          false,
                          r->overrideColor,
                          r->color});
    Measure();
}

void SeeThrough::Measure() const {
    measuredAt_ = transform()->position();
    reach_ = 0;
    for (Part& part : parts_) {
        const qv::MeshRenderer* r = part.renderer.Get();
        const qv::MeshFilter* filter = part.filter.Get();
        const qv::Mesh* mesh = r && filter ? filter->sharedMesh() : nullptr;
        part.hasBox = mesh != nullptr;
        if (!mesh) continue;
        WorldBox(mesh->bounds, r->transform()->localToWorldMatrix(), part.lo, part.hi);
        const qv::Vec3 centre = (part.lo + part.hi) * 0.5f;
        // The radius of a sphere about the object's position that holds every box: a box centred 3
        // away with a diagonal of 3 needs 3 + 1.5 = 4.5.
        reach_ = std::max(
            reach_, glm::length(centre - measuredAt_) + glm::length(part.hi - part.lo) * 0.5f);
    }
}

bool SeeThrough::Blocks(const qv::Vec3& eye, const qv::Vec3& low, const qv::Vec3& high,
                        float radius) const {
    return Blocks(Sight::Of(eye, low, high, radius));
}

SeeThrough::Sight SeeThrough::Sight::Of(const qv::Vec3& eye, const qv::Vec3& low,
                                        const qv::Vec3& high, float radius) {
    Sight s;
    s.eye = eye;
    const float length = glm::length(high - low);
    // A segment 1.8 long gives ceil(3.6) + 1 = 5 targets, 0.45 apart. The minimum of 3 keeps the
    // divisor below above zero even for a segment of no length, and the maximum is the size of the
    // array.
    s.count = std::clamp(int(std::ceil(length / kSpacing)) + 1, 3, kMaxTargets);
    for (int i = 0; i < s.count; ++i)
        s.targets[i] = glm::mix(low, high, float(i) / float(s.count - 1));
    s.pad = qv::Vec3(radius);
    // The box around every sightline (the triangle of the eye and the character's ends): what
    // stays clear of it, and most scenery does, needs no closer look.
    s.lo = glm::min(eye, glm::min(low, high)) - s.pad;
    s.hi = glm::max(eye, glm::max(low, high)) + s.pad;
    s.reach = std::max(glm::length(low - eye), glm::length(high - eye)) + radius;
    return s;
}

bool SeeThrough::Near(const Sight& sight) const {
    // Far from every sightline where it was measured: passed over at the cost of a distance.
    const qv::Vec3 away = measuredAt_ - sight.eye;
    // Both reaches are radii, one round the object and one round the eye, so scenery farther away
    // than their sum cannot touch a sightline.
    const float within = reach_ + sight.reach;
    return glm::dot(away, away) <= within * within;
}

// The tests run from cheap to costly: distance, a box round the whole object, the box of each
// renderer, then each sightline. Collect has to come first, because Near reads what Measure
// stored.
bool SeeThrough::Blocks(const Sight& sight) const {
    if (!collected_) Collect();
    if (!Near(sight)) return false;
    const qv::Vec3 origin = transform()->position();
    if (origin != measuredAt_) Measure();
    if (Apart(origin - reach_, origin + reach_, sight.lo, sight.hi)) return false;
    for (const Part& part : parts_) {
        if (!part.hasBox) continue;
        // Growing the box by the radius lets a thin line stand for a thick one.
        const qv::Vec3 lo = part.lo - sight.pad, hi = part.hi + sight.pad;
        if (Apart(lo, hi, sight.lo, sight.hi)) continue;
        const qv::MeshRenderer* r = part.renderer.Get();
        if (!r || !r->visible || !r->isActiveAndEnabled()) continue;
        for (int i = 0; i < sight.count; ++i)
            if (SegmentMeetsBox(sight.eye, sight.targets[i], lo, hi)) return true;
    }
    return false;
}

void SeeThrough::SetAlpha(float a) {
    alpha = a;
    if (alpha >= 1) {
        if (!faded_) return;
        faded_ = false;
        for (const Part& part : parts_)
            if (qv::MeshRenderer* r = part.renderer.Get()) {
                r->overrideColor = part.overrideColor;
                r->color = part.color;
            }
        return;
    }
    if (!collected_) Collect();
    // Taken on the first step of a fade only; a later step would record the faded colour as the
    // scenery's own.
    if (!faded_) {
        // The look to come back to is the one the renderers have now.
        faded_ = true;
        for (Part& part : parts_)
            if (qv::MeshRenderer* r = part.renderer.Get()) {
                part.overrideColor = r->overrideColor;
                part.color = r->color;
            }
    }
    for (const Part& part : parts_)
        if (qv::MeshRenderer* r = part.renderer.Get()) {
            // The fade shows one colour per renderer: scenery of this kind has one material each.
            qv::Color c = part.color;
            if (!part.overrideColor) {
                auto m = r->material();
                c = m ? m->color : qv::Colors::White;
            }
            // Scaled from the remembered colour, not the one shown, so steps do not compound: an
            // own alpha of 0.8 at a fraction of 0.3 gives 0.24.
            c.a *= alpha;
            r->overrideColor = true;
            r->color = c;
        }
}

void SeeThrough::FadeBetween(const qv::Vec3& eye, const qv::Vec3& low, const qv::Vec3& high,
                             float radius, float dt) {
    const Sight sight = Sight::Of(eye, low, high, radius);
    for (SeeThrough* s : Registry()) {
        // Scenery not yet collected has no measured reach, so Near is skipped and Blocks collects
        // it first.
        const bool blocks = (!s->collected_ || s->Near(sight)) && s->Blocks(sight);
        const float goal = blocks ? s->fadedAlpha : 1.f;
        if (s->alpha == goal) continue;
        const float span = std::max(1 - s->fadedAlpha, 1e-3f);
        // With the defaults this is 0.7 / 0.15 = 4.67 a second, which fades in 0.15 s and returns
        // at half the speed in 0.3 s. The floor keeps a fadeTime of 0 from dividing by zero.
        const float rate = span / std::max(s->fadeTime, 1e-3f);
        const float step = goal < s->alpha ? -rate * dt : rate * dt * 0.5f;
        float next = s->alpha + step;
        // Stops exactly on the goal, which lets the equality test above skip scenery that has
        // arrived.
        next = goal < s->alpha ? std::max(next, goal) : std::min(next, goal);
        s->SetAlpha(next);
    }
}

}  // namespace game
