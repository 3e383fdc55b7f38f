#pragma once
// The engine system that drives the platform services from the frame loop: it feeds the ad
// network the real-time clock, delivers its queued events on the main thread and lets the
// analytics SDK look for new remote configuration.
#include "engine/core/world.h"

namespace qv {

class ServicesSystem final : public EngineSystem {
public:
    void Update() override;
    void Shutdown() override;
    /// After the tweens, before drawing (the ad overlay is built in Update).
    int order() const override { return 40; }

    /// Installs the system in the current world once; nothing without a world.
    static void Ensure();
};

}  // namespace qv
