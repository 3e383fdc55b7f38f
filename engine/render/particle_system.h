#pragma once
// Particle effects: emission, simulation and look of camera-facing sprites. Effects simulate in
// the world's update even without a window, so their lifetimes hold headless too.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/math/math.h"

namespace qv {

enum class ParticleShape { Point, Sphere, Cone };
enum class ParticleSpace { Local, World };
enum class ParticleBlend { Additive, Alpha };

/// A colour over a particle's life: 2 or 3 keys at times 0..1.
struct ColorKey {
    QV_STRUCT(ColorKey)
    float time = 0;
    Color color = Colors::White;
};

struct Burst {
    QV_STRUCT(Burst)
    /// Seconds after the start of each cycle.
    float time = 0;
    int count = 10;
};

struct Particle {
    Vec3 position;
    Vec3 velocity;
    float age = 0;
    float lifetime = 1;
    float size = 1;
};

class ParticleSystem : public Component {
    QV_COMPONENT(ParticleSystem)
public:
    ParticleSystem() = default;
    ParticleSystem(const ParticleSystem& other);
    ~ParticleSystem() override;
    bool IsBehaviour() const override { return false; }

    // Main.
    float duration = 1;
    bool looping = true;
    bool playOnAwake = true;
    float startLifetime = 1;
    float startSpeed = 5;
    float startSize = 0.3f;
    Color startColor = Colors::White;
    /// Multiplies the world's gravity (9.81 m/s² down).
    float gravityModifier = 0;
    ParticleSpace simulationSpace = ParticleSpace::World;
    int maxParticles = 500;
    // Emission.
    float rateOverTime = 10;
    std::vector<Burst> bursts;
    // Shape.
    ParticleShape shape = ParticleShape::Cone;
    /// Half-angle of the cone in degrees (around the object's +y).
    float coneAngle = 25;
    float radius = 0.1f;
    // Over life.
    /// Size multiplier at the end of life (linear from 1).
    float sizeOverLifeEnd = 1;
    /// Empty: startColor throughout. Alpha keys fade particles out.
    std::vector<ColorKey> colorOverLife;
    ParticleBlend blend = ParticleBlend::Additive;

    void Play();
    /// Stops emitting; live particles finish their lives.
    void Stop();
    void Clear();
    bool isPlaying() const { return playing_; }
    /// Emitting or any particle alive.
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    /// Emits `count` particles now.
    void Emit(int count);
    int particleCount() const { return int(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    /// Colour of a particle at `t` (0..1 of its life).
    Color ColorAt(float t) const;

    /// Advances `dt` seconds (the simulation system calls it each frame).
    void Simulate(float dt);

    static const std::vector<ParticleSystem*>& all();
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void EmitOne();
    std::vector<Particle> particles_;
    bool playing_ = false;
    float time_ = 0;       // into the current cycle
    float emitCarry_ = 0;  // fractional particles owed by the rate
    int nextBurst_ = 0;
    uint64_t rng_ = 1;
    int registryIndex_ = -1;
};

/// Steps every enabled particle system in the world's update (add it to every world).
class ParticleSimulation : public EngineSystem {
public:
    void Update() override;
};

}  // namespace qv
