// GetComponent<T> remembers per concrete class whether it is a T; the answers must stay right
// for base classes, siblings and objects holding several kinds at once.
#include <gtest/gtest.h>

#include "engine/core/reflection_json.h"
#include "engine/core/world.h"
#include "tests/testing/harness.h"

namespace qv {
namespace {

class Vehicle : public Component {
    QV_COMPONENT(Vehicle)
};
class Truck final : public Vehicle {
    QV_COMPONENT(Truck)
};
class Sign final : public Component {
    QV_COMPONENT(Sign)
};
// Not a component: looked up as an interface some components also implement.
struct Honks {
    virtual ~Honks() = default;
};
class Bus final : public Vehicle, public Honks {
    QV_COMPONENT(Bus)
};

QV_REFLECT(Vehicle) {}
QV_REFLECT(Truck) {}
QV_REFLECT(Sign) {}
QV_REFLECT(Bus) {}

TEST(ComponentLookup, AnswersByClassHierarchyWhateverWasAskedBefore) {
    World world;
    GameObject* sign = GameObject::Create("Sign");
    sign->AddComponent<Sign>();
    GameObject* truck = GameObject::Create("Truck");
    auto* t = truck->AddComponent<Truck>();
    GameObject* bus = GameObject::Create("Bus");
    auto* b = bus->AddComponent<Bus>();
    GameObject* depot = GameObject::Create("Depot");
    auto* plain = depot->AddComponent<Vehicle>();
    depot->AddComponent<Sign>();
    depot->AddComponent<Truck>();

    // Twice over, so the second round reads remembered answers.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(sign->GetComponent<Vehicle>(), nullptr);
        EXPECT_EQ(truck->GetComponent<Vehicle>(), t);
        EXPECT_EQ(truck->GetComponent<Sign>(), nullptr);
        EXPECT_EQ(bus->GetComponent<Vehicle>(), b);
        EXPECT_EQ(bus->GetComponent<Truck>(), nullptr);
        EXPECT_EQ(bus->GetComponent<Honks>(), static_cast<Honks*>(b));
        EXPECT_EQ(truck->GetComponent<Honks>(), nullptr);
        EXPECT_EQ(depot->GetComponent<Vehicle>(), plain) << "the first in order";
        EXPECT_EQ(depot->GetComponents<Vehicle>().size(), 2u);
        EXPECT_EQ(depot->GetComponent<Truck>(), depot->GetComponents<Vehicle>()[1]);
    }
}

}  // namespace
}  // namespace qv
