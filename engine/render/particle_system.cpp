/*
 * Spawns, ages, moves and colours particles on the CPU. ParticleSimulation::Update walks the
 * program-wide list of enabled systems and calls Simulate, which first advances the live particles
 * and then, while playing, emits new ones from bursts and the steady rate. Both sources end in
 * EmitOne, which applies the cap and the emitter shape. Play, Stop and the end of a cycle change
 * only the emission state, so particles already born live on regardless.
 */
#include "engine/render/particle_system.h"

#include <cmath>

#include "engine/core/reflection_json.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/registry.h"

namespace qv {

QV_REFLECT_STRUCT(ColorKey) {
    t.Field("time", &ColorKey::time).Field("color", &ColorKey::color);
}
QV_REFLECT_STRUCT(Burst) {
    t.Field("time", &Burst::time).Field("count", &Burst::count);
}

QV_REFLECT(ParticleSystem) {
    t.Field("duration", &ParticleSystem::duration)
        .Field("looping", &ParticleSystem::looping)
        .Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("gravityModifier", &ParticleSystem::gravityModifier)
        .Field("simulationSpace", &ParticleSystem::simulationSpace)
        .Field("maxParticles", &ParticleSystem::maxParticles)
        .Field("rateOverTime", &ParticleSystem::rateOverTime)
        .Field("bursts", &ParticleSystem::bursts)
        .Field("shape", &ParticleSystem::shape)
        .Field("coneAngle", &ParticleSystem::coneAngle)
        .Field("radius", &ParticleSystem::radius)
        .Field("sizeOverLifeEnd", &ParticleSystem::sizeOverLifeEnd)
        .Field("colorOverLife", &ParticleSystem::colorOverLife)
        .Field("blend", &ParticleSystem::blend)
        .Method("Play", &ParticleSystem::Play)
        .Method("Stop", &ParticleSystem::Stop)
        .Method("Clear", &ParticleSystem::Clear);
}

namespace {
std::vector<ParticleSystem*>& Systems() {
    static std::vector<ParticleSystem*> list;
    return list;
}
constexpr float kGravity = 9.81f;
constexpr float kPi = 3.14159265358979f;

// Effects draw their own random numbers so spawning one never shifts the game's sequence.
float Rand01(uint64_t& s) {
    // The state must not be zero, since these shifts would keep it zero forever. The top 24 bits
    // fit a float exactly, so the result lies in 0..1 and never reaches 1.
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return float(s >> 40) / float(1 << 24);
}
}  // namespace

// Copies the authored settings only. Live particles, playback state, random state and list index
// start fresh, so a copy is empty and stopped until it is played.
ParticleSystem::ParticleSystem(const ParticleSystem& o)
    : Component(o),
      duration(o.duration),
      looping(o.looping),
      playOnAwake(o.playOnAwake),
      startLifetime(o.startLifetime),
      startSpeed(o.startSpeed),
      startSize(o.startSize),
      startColor(o.startColor),
      gravityModifier(o.gravityModifier),
      simulationSpace(o.simulationSpace),
      maxParticles(o.maxParticles),
      rateOverTime(o.rateOverTime),
      bursts(o.bursts),
      shape(o.shape),
      coneAngle(o.coneAngle),
      radius(o.radius),
      sizeOverLifeEnd(o.sizeOverLifeEnd),
      colorOverLife(o.colorOverLife),
      blend(o.blend) {}

ParticleSystem::~ParticleSystem() {
    // Takes the system off the list even if it dies while enabled; removal does nothing when it is
    // already gone.
    OnDisable();
}

const std::vector<ParticleSystem*>& ParticleSystem::all() {
    return Systems();
}

void ParticleSystem::Awake() {
    // Mixing in the instance id gives each system its own sequence, so identical effects do not
    // move in step.
    rng_ = 0x9E3779B97F4A7C15ull ^ (InstanceId() * 0xBF58476D1CE4E5B9ull);
    if (!rng_) rng_ = 1;
    if (playOnAwake) Play();
}
void ParticleSystem::OnEnable() {
    detail::RegistryAdd(Systems(), this,
                        [](ParticleSystem* p) -> int& { return p->registryIndex_; });
}
void ParticleSystem::OnDisable() {
    detail::RegistryRemove(Systems(), this,
                           [](ParticleSystem* p) -> int& { return p->registryIndex_; });
}

void ParticleSystem::Play() {
    // Calling Play on a running effect does not restart it. After a Stop, the cycle begins again
    // from 0 with its bursts, and older particles remain.
    if (playing_) return;
    playing_ = true;
    time_ = 0;
    emitCarry_ = 0;
    nextBurst_ = 0;
}
void ParticleSystem::Stop() {
    playing_ = false;
}
void ParticleSystem::Clear() {
    particles_.clear();
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i)
        EmitOne();
}

void ParticleSystem::EmitOne() {
    // At the cap new particles are dropped, not queued, and no live one is replaced.
    if (int(particles_.size()) >= maxParticles) return;
    Particle p;
    Vec3 dir{0, 1, 0};
    Vec3 offset{0, 0, 0};
    switch (shape) {
        case ParticleShape::Point:
            break;
        case ParticleShape::Sphere: {
            // A uniform height plus a uniform angle spreads directions evenly over the sphere: z =
            // 0.6 gives a ring of radius 0.8. The max guards the root against rounding below zero.
            float z = Rand01(rng_) * 2 - 1, a = Rand01(rng_) * 2 * kPi;
            float r = std::sqrt(std::max(0.f, 1 - z * z));
            dir = {r * std::cos(a), z, r * std::sin(a)};
            // The cube root fills the volume evenly; a draw of 0.125 lands at half the radius.
            offset = dir * (radius * std::cbrt(Rand01(rng_)));
            break;
        }
        case ParticleShape::Cone: {
            // The clamp stays below 90 degrees, where the tangent blows up. One disc point sets
            // both offset and lean, so particles born at the centre go straight up and those at
            // the rim tilt by the full coneAngle.
            float spread = std::tan(Clamp(coneAngle, 0.f, 89.f) * Deg2Rad);
            float a = Rand01(rng_) * 2 * kPi, k = std::sqrt(Rand01(rng_));
            Vec2 disc{std::cos(a) * k, std::sin(a) * k};
            offset = Vec3(disc.x, 0, disc.y) * radius;
            dir = glm::normalize(Vec3(disc.x * spread, 1, disc.y * spread));
            break;
        }
    }
    Transform* tr = transform();
    // World particles are converted once at birth and do not follow the object later. Normalizing
    // again keeps the speed at startSpeed.
    if (simulationSpace == ParticleSpace::World && tr) {
        p.position = tr->TransformPoint(offset);
        dir = glm::normalize(tr->TransformDirection(dir));
    } else {
        p.position = offset;
    }
    p.velocity = dir * startSpeed;
    // The floor keeps age / lifetime finite in Simulate.
    p.lifetime = std::max(startLifetime, 1e-3f);
    p.size = startSize;
    particles_.push_back(p);
}

Color ParticleSystem::ColorAt(float t) const {
    if (colorOverLife.empty()) return startColor;
    auto tint = [&](const Color& c) {
        return Color(c.r * startColor.r, c.g * startColor.g, c.b * startColor.b,
                     c.a * startColor.a);
    };
    // Keys are scanned in list order, so their times must ascend. With alpha 1 at time 0 and alpha
    // 0 at time 1, t = 0.25 gives 0.75 times the alpha of startColor.
    if (t <= colorOverLife.front().time) return tint(colorOverLife.front().color);
    for (size_t i = 1; i < colorOverLife.size(); ++i) {
        const ColorKey &a = colorOverLife[i - 1], &b = colorOverLife[i];
        if (t <= b.time)
            return tint(
                Lerp(a.color, b.color, b.time > a.time ? (t - a.time) / (b.time - a.time) : 1.f));
    }
    return tint(colorOverLife.back().color);
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    // Age and move the live ones first, so a particle born this step starts at its origin.
    Vec3 gravity{0, -kGravity * gravityModifier, 0};
    // Local particles are stored in the object's axes, so gravity is turned into them to keep
    // pointing down in the world when the object is tilted.
    if (simulationSpace == ParticleSpace::Local && transform())
        gravity = transform()->InverseTransformDirection(gravity);
    // Compacts in place and keeps the order: if B of A, B, C expires, C is copied to slot 1 and
    // the list shrinks to 2.
    size_t w = 0;
    for (size_t i = 0; i < particles_.size(); ++i) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) continue;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        p.size = startSize * Lerp(1.f, sizeOverLifeEnd, p.age / p.lifetime);
        particles_[w++] = p;
    }
    particles_.resize(w);

    if (!playing_) return;
    float remaining = dt;
    while (remaining > 0 && playing_) {
        // A long step is split at the cycle end: at 0.9 of a 1 s cycle, dt = 0.3 runs 0.1 and then
        // 0.2 of the next. Without the floor, a zero duration would give steps of 0 and never
        // finish.
        float cycleLeft = std::max(duration, 1e-3f) - time_;
        float step = std::min(remaining, cycleLeft);
        float end = time_ + step;
        for (; nextBurst_ < int(bursts.size()); ++nextBurst_) {
            const Burst& b = bursts[size_t(nextBurst_)];
            // A burst at time 0 fires on the first step.
            if (b.time > end || (b.time >= end && step < cycleLeft)) break;
            Emit(b.count);
        }
        // The fraction is carried over: at 10 per second, steps of 0.25 s emit 2, then 3.
        emitCarry_ += rateOverTime * step;
        int n = int(emitCarry_);
        emitCarry_ -= float(n);
        Emit(n);
        time_ = end;
        remaining -= step;
        if (step >= cycleLeft) {
            if (looping) {
                time_ = 0;
                nextBurst_ = 0;
            } else {
                playing_ = false;
            }
        }
    }
}

void ParticleSimulation::Update() {
    float dt = Time::deltaTime();
    const auto& list = ParticleSystem::all();
    // Disabled systems are frozen: their particles neither move nor age.
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]->isActiveAndEnabled()) list[i]->Simulate(dt);
}

}  // namespace qv
