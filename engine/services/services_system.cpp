/*
 * Advances the ad network and polls analytics on each update, with a last delivery of pending
 * events at shutdown.
 */
#include "engine/services/services_system.h"

#include "engine/core/time.h"
#include "engine/services/ad_network.h"
#include "engine/services/analytics.h"

namespace qv {

void ServicesSystem::Update() {
    AdNetwork& network = AdNetwork::Current();
    // Ticking first lets an event queued by the tick go out in the same frame.
    network.Tick(Time::realtimeSinceStartup());
    network.DeliverPending();
    Analytics::Poll(Time::realtimeSinceStartup());
}

void ServicesSystem::Shutdown() {
    AdNetwork::Current().DeliverPending();
}

void ServicesSystem::Ensure() {
    World* world = World::Current();
    if (world && !world->GetSystem<ServicesSystem>())
        world->AddSystem(std::make_unique<ServicesSystem>());
}

}  // namespace qv
