// The other pieces that work on threads of their own, under the thread sanitizer: the demo ad
// network's SDK thread driving the game's ads manager, and HTTP probes finishing while the frame
// loop polls them (or drops them unfinished).
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/services/analytics.h"
#include "engine/services/demo_ad_network.h"
#include "engine/services/http_probe.h"
#include "game/ads/max_ads_manager.h"
#include "game/ads/threaded_callback_manager.h"
#include "tests/testing/harness.h"

namespace game {
namespace {

// The game's ads manager over the demo network with short timings: loads, interstitials and
// rewarded ads run their whole course on the SDK thread while the main loop steps frames.
TEST(ServiceThreads, DemoNetworkDrivesTheAdsManager) {
    qv::DemoAdNetwork::Options o;
    o.latency = 0.2;
    o.appOpenLatency = 0.2;
    o.fillRate = 0.8;
    o.duration = 0.3;
    o.rewardedDuration = 0.4;
    o.autoClose = true;
    auto demo = std::make_shared<qv::DemoAdNetwork>(o);
    qv::AdNetwork::SetCurrent(demo);
    {
        qv::World world;
        qv::GameObject::Create("Queue")->AddComponent<ThreadedCallbackManager>();
        auto* ads = qv::GameObject::Create("Ads")->AddComponent<MAXAdsManager>();
        int paid = 0;
        for (int frame = 0; frame < 60 * 30; ++frame) {
            if (frame % 45 == 0 && ads->RewardedAdsIsReady())
                ads->ShowRewardAds(RewardType::Revive, [&] { ++paid; });
            if (frame % 70 == 0) ads->ShowInterstitial();
            world.Step(1 / 60.0);
        }
        EXPECT_GT(paid, 0) << "rewarded ads ran their course";
        EXPECT_EQ(ThreadedCallbackManager::pendingCount(), 0u);
    }
    qv::AdNetwork::SetCurrent(nullptr);
    qv::Analytics::ResetForTests();
}

// Answers every request after `delayMs` on a loopback port, until destroyed.
class SlowServer {
public:
    explicit SlowServer(int delayMs) {
        fd_ = qv::testing::ListenOnLoopback(16, port_);
        thread_ = std::thread([this, delayMs] {
            std::vector<std::thread> answers;
            for (;;) {
                int client = accept(fd_, nullptr, nullptr);
                if (client < 0) break;
                answers.emplace_back([client, delayMs] {
                    char buf[2048];
                    (void)recv(client, buf, sizeof buf, 0);
                    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
                    const std::string reply =
                        "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
                    (void)send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
                    close(client);
                });
            }
            for (auto& a : answers)
                a.join();
        });
    }
    ~SlowServer() {
        shutdown(fd_, SHUT_RDWR);
        close(fd_);
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

private:
    int fd_ = -1;
    int port_ = 0;
    std::thread thread_;
};

TEST(ServiceThreads, ProbesFinishWhileTheLoopPollsThemOrDropsThem) {
    SlowServer server(30);
    std::vector<std::shared_ptr<qv::HttpHeadRequest>> kept;
    for (int i = 0; i < 8; ++i) {
        kept.push_back(qv::HttpHeadRequest::Send(server.url(), 5));
        // Dropped at once: its thread finishes on its own.
        (void)qv::HttpHeadRequest::Send(server.url(), 5);
    }
    // The frame loop polls until every kept probe is done, reading its outcome each time.
    for (int spins = 0; spins < 5000; ++spins) {
        bool all = true;
        for (auto& r : kept) {
            all = all && r->isDone();
            (void)r->responseCode();
            (void)r->networkError();
        }
        if (all) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    for (auto& r : kept) {
        r->Wait();
        EXPECT_EQ(r->responseCode(), 200) << r->error();
        EXPECT_FALSE(r->httpError());
    }
}

}  // namespace
}  // namespace game
