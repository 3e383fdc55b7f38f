// The HEAD probe against a small server on this machine.
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>

#include "engine/services/http_probe.h"
#include "tests/engine/services/services_fixture.h"

namespace qv::testing {
namespace {

// Answers one request on a loopback port with `status`.
class OneShotServer {
public:
    explicit OneShotServer(const char* status) {
        // Listening starts before the thread does, so a client may connect at once: the connection
        // waits in the queue until accept takes it.
        fd_ = ListenOnLoopback(1, port_);
        // Only the pointer is copied, so the status text must outlive the thread. The callers pass
        // string literals.
        thread_ = std::thread([this, status] {
            int client = accept(fd_, nullptr, nullptr);
            // accept fails when the destructor shuts the socket down before a client came.
            if (client < 0) return;
            char buf[2048];
            ssize_t n = recv(client, buf, sizeof buf - 1, 0);
            // Stored before the reply goes out, so a caller that has its answer finds the request
            // already there. A failed recv leaves it empty.
            request_ = std::string(buf, n > 0 ? size_t(n) : 0);
            std::string reply = std::string("HTTP/1.1 ") + status +
                                "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            send(client, reply.data(), reply.size(), 0);
            close(client);
        });
    }
    ~OneShotServer() {
        // Wakes a thread still blocked in accept. Without it the join below could wait forever.
        shutdown(fd_, SHUT_RDWR);
        close(fd_);
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/probe"; }
    const std::string& request() const { return request_; }

private:
    int fd_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::string request_;
};

TEST(HttpProbeTest, EmptyUrlIsOfflineAtOnce) {
    auto r = HttpHeadRequest::Send("", 5);
    // No Wait is needed here: the request is finished when Send returns.
    EXPECT_TRUE(r->isDone());
    EXPECT_TRUE(r->networkError());
    EXPECT_EQ(r->responseCode(), 0);
}

TEST(HttpProbeTest, AnswersAreReadAsTheyCome) {
    struct Case {
        const char* status;
        long code;
        bool httpError;
    };
    for (const Case& c : {Case{"200 OK", 200, false}, Case{"404 Not Found", 404, true},
                          Case{"204 No Content", 204, false}}) {
        OneShotServer server(c.status);
        auto r = HttpHeadRequest::Send(server.url(), 5);
        r->Wait();
        // A 404 is still an answer, so it counts as an HTTP error but not as a network error.
        EXPECT_FALSE(r->networkError()) << c.status << ": " << r->error();
        EXPECT_EQ(r->responseCode(), c.code);
        EXPECT_EQ(r->httpError(), c.httpError);
        // rfind from position 0 tests for a prefix: the request line must start with HEAD, not
        // GET.
        EXPECT_EQ(server.request().rfind("HEAD /probe", 0), 0u) << server.request();
    }
}

TEST(HttpProbeTest, OtherSchemesAndRefusedPortsAreNetworkErrors) {
    // The first address is refused for its scheme, whether or not the file exists; on the second,
    // no server is expected to listen.
    for (const char* url : {"file:///etc/hostname", "http://127.0.0.1:1/"}) {
        auto r = HttpHeadRequest::Send(url, 5);
        r->Wait();
        EXPECT_TRUE(r->networkError()) << url;
    }
}

}  // namespace
}  // namespace qv::testing
