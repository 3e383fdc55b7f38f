/*
 * Holds the installed ad network and the mailbox that carries work from the SDK's threads to the
 * main thread. PostToMain queues a function under the lock, and DeliverPending runs what has
 * gathered.
 */
#include "engine/services/ad_network.h"

#include "engine/services/demo_ad_network.h"
#include "engine/services/services_system.h"

namespace qv {
namespace {
std::shared_ptr<AdNetwork>& Installed() {
    static std::shared_ptr<AdNetwork> network;
    return network;
}
}  // namespace

const char* AdFormatName(AdFormat format) {
    switch (format) {
        case AdFormat::AppOpen:
            return "app-open";
        case AdFormat::Interstitial:
            return "interstitial";
        case AdFormat::Rewarded:
            return "rewarded";
        case AdFormat::Banner:
            return "banner";
    }
    return "";
}

AdNetwork::AdNetwork() = default;
AdNetwork::~AdNetwork() = default;

void AdNetwork::PostToMain(std::function<void()> fn) {
    std::lock_guard lock(mailboxMutex_);
    mailbox_.push_back(std::move(fn));
}

void AdNetwork::DeliverPending() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(mailboxMutex_);
        // Swapping the queue out lets the functions run without the lock, so they may call
        // PostToMain themselves; what they add waits for the next call.
        batch.swap(mailbox_);
    }
    for (auto& fn : batch)
        fn();
}

size_t AdNetwork::pendingCount() const {
    std::lock_guard lock(mailboxMutex_);
    return mailbox_.size();
}

AdNetwork& AdNetwork::Current() {
    return *CurrentShared();
}

std::shared_ptr<AdNetwork> AdNetwork::CurrentShared() {
    // A reference to the static slot, so a demo network made here stays installed for later
    // callers.
    auto& network = Installed();
    if (!network) network = std::make_shared<DemoAdNetwork>();
    ServicesSystem::Ensure();
    return network;
}

void AdNetwork::SetCurrent(std::shared_ptr<AdNetwork> network) {
    // Listeners belong to the network object and do not carry over; subscribers have to add
    // themselves to the new one.
    Installed() = std::move(network);
}

}  // namespace qv
