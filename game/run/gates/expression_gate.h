#pragma once
// Gates that show an arithmetic expression ("+20", "x2", ":2") and apply it to the body when the
// player runs through: TallGate to Tall, WeightGate to Weight. A gate is harmful when its text
// holds "/" or "-" (red frame), helpful otherwise (blue frame); it is spent at the first contact.
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace qv {
class Collider;
class GameObject;
class TextLabel3D;
}  // namespace qv

namespace game {

class Player;

class ExpressionGate : public qv::Component {
public:
    static void Reflect(qv::TypeBuilder<ExpressionGate>& t);

    /// Appended to the current value, for example +20, *2, -15, /2.
    std::string calculation;
    qv::Handle<qv::TextLabel3D> calculationTextMesh;
    /// Shown for a harmful gate.
    qv::Handle<qv::GameObject> red;
    /// Shown for a helpful gate.
    qv::Handle<qv::GameObject> blue;

    /// Harmful by the text alone: "*0" is helpful, "-0" harmful.
    static bool IsHarmful(const std::string& calculation);
    /// The caption: "*" reads "x" and "/" reads ":".
    static std::string Caption(const std::string& calculation);
    bool Harmful() const { return IsHarmful(calculation); }
    /// Writes the caption and shows the frame of the gate's colour.
    void Refresh();

    void Awake() override { Refresh(); }
    void OnTriggerEnter(qv::Collider* other) override;
    /// Within this (in units) of the seam the body's middle counts as on it.
    static constexpr float kSeamTolerance = 0.001f;

protected:
    virtual void Apply(Player& body) = 0;
    /// Task type counted by a helpful gate.
    virtual int TaskType() const = 0;

private:
    /// The gate of this one's row that a body touching it takes (this one when it stands alone).
    ExpressionGate* TakenOfRow(qv::Collider& body);
};

class TallGate final : public ExpressionGate {
    QV_COMPONENT(TallGate)
protected:
    void Apply(Player& body) override;
    int TaskType() const override { return 4; }
};

class WeightGate final : public ExpressionGate {
    QV_COMPONENT(WeightGate)
protected:
    void Apply(Player& body) override;
    int TaskType() const override { return 10; }
};

}  // namespace game
