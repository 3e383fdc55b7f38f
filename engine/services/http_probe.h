#pragma once
// An HTTP HEAD request with a timeout, run on its own thread; the caller polls isDone() from the
// frame loop (a step sequence waits on it). An empty URL is done at once as a network error,
// without any network traffic.
#include <memory>
#include <string>

namespace qv {

class HttpHeadRequest {
public:
    /// Sends HEAD to `url` (http or https only), giving up after `timeoutSeconds`.
    static std::shared_ptr<HttpHeadRequest> Send(const std::string& url, double timeoutSeconds);

    bool isDone() const;
    /// Blocks until done (tests and shutdown).
    void Wait() const;
    /// The HTTP status (0 when no response came).
    long responseCode() const;
    /// No response: refused, timed out, bad address, empty URL.
    bool networkError() const;
    /// A response with a status of 400 or more.
    bool httpError() const;
    std::string error() const;

    struct State;
    explicit HttpHeadRequest(std::shared_ptr<State> state) : state_(std::move(state)) {}

private:
    std::shared_ptr<State> state_;
};

}  // namespace qv
