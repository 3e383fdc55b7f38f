/*
 * Runs each HEAD transfer on a detached thread and publishes the outcome through a mutex-guarded
 * state shared by that thread and the request object. Send creates the state and starts Run, which
 * loads libcurl if needed, performs the transfer and ends in Finish; the accessors lock the same
 * state to read it. Code, error flag and text hold their defaults until done turns true, so
 * callers check isDone or call Wait before relying on them.
 */
#include "engine/services/http_probe.h"

#include <curl/curl.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/core/shared_library.h"

namespace qv {

struct HttpHeadRequest::State {
    mutable std::mutex mutex;
    mutable std::condition_variable doneSignal;
    bool done = false;
    long code = 0;
    bool networkError = false;
    std::string error;
};

namespace {
// Sets the whole outcome under one lock, so whoever sees done also sees the matching code and
// error. Run has to reach this on each path, or Wait would block forever.
void Finish(HttpHeadRequest::State& s, long code, bool networkError, std::string error) {
    std::lock_guard lock(s.mutex);
    s.code = code;
    s.networkError = networkError;
    s.error = std::move(error);
    s.done = true;
    s.doneSignal.notify_all();
}

// The HTTP client library and its two dozen dependencies load on the first request, not at
// process start, where they would delay the first frame for a probe made much later, if ever.
struct CurlApi {
    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_easy_init) init = nullptr;
    decltype(&curl_easy_setopt) setopt = nullptr;
    decltype(&curl_easy_perform) perform = nullptr;
    decltype(&curl_easy_getinfo) getinfo = nullptr;
    decltype(&curl_easy_cleanup) cleanup = nullptr;
    decltype(&curl_easy_strerror) strerror = nullptr;
};

// The loaded library's entry points, or none when it cannot be loaded.
const CurlApi* Curl() {
    // The static initializer runs once even when several probe threads arrive together, so
    // curl_global_init is called a single time. A failed load is remembered too: later requests
    // get null without another try.
    static const CurlApi* api = []() -> const CurlApi* {
        SharedLibrary lib("libcurl.so.4");
        static CurlApi a;
        lib.Bind(a.globalInit, "curl_global_init");
        lib.Bind(a.init, "curl_easy_init");
        lib.Bind(a.setopt, "curl_easy_setopt");
        lib.Bind(a.perform, "curl_easy_perform");
        lib.Bind(a.getinfo, "curl_easy_getinfo");
        lib.Bind(a.cleanup, "curl_easy_cleanup");
        lib.Bind(a.strerror, "curl_easy_strerror");
        if (!lib.ok()) return nullptr;
        a.globalInit(CURL_GLOBAL_DEFAULT);
        return &a;
    }();
    return api;
}

void Run(std::shared_ptr<HttpHeadRequest::State> state, std::string url, long timeoutMs) {
    const CurlApi* c = Curl();
    CURL* curl = c ? c->init() : nullptr;
    if (!curl) return Finish(*state, 0, true, "no HTTP client");
    c->setopt(curl, CURLOPT_URL, url.c_str());
    // Asks for headers only, which makes this a HEAD request. The options pass through a variadic
    // function pointer and libcurl reads numeric ones as long, hence the L suffixes.
    c->setopt(curl, CURLOPT_NOBODY, 1L);
    c->setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    // Keeps libcurl from using signals for its timeouts, which do not suit a transfer on a
    // secondary thread.
    c->setopt(curl, CURLOPT_NOSIGNAL, 1L);
    c->setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    c->setopt(curl, CURLOPT_MAXREDIRS, 8L);
    c->setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    c->setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    CURLcode rc = c->perform(curl);
    long code = 0;
    // A 404 is still CURLE_OK here: code becomes 404, networkError stays false and httpError turns
    // true. A timeout leaves code 0 with networkError true and httpError false.
    if (rc == CURLE_OK) c->getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
    c->cleanup(curl);
    Finish(*state, code, rc != CURLE_OK, rc == CURLE_OK ? "" : c->strerror(rc));
}
}  // namespace

std::shared_ptr<HttpHeadRequest> HttpHeadRequest::Send(const std::string& url,
                                                       double timeoutSeconds) {
    auto state = std::make_shared<State>();
    if (url.empty()) {
        Finish(*state, 0, true, "no URL to probe");
    } else {
        // The thread owns its share of the state, so dropping the request early is safe.
        std::thread(Run, state, url, long(timeoutSeconds * 1000)).detach();
    }
    return std::make_shared<HttpHeadRequest>(state);
}

bool HttpHeadRequest::isDone() const {
    std::lock_guard lock(state_->mutex);
    return state_->done;
}
void HttpHeadRequest::Wait() const {
    std::unique_lock lock(state_->mutex);
    // The predicate covers a request that finished before the wait began, and spurious wakeups.
    state_->doneSignal.wait(lock, [this] { return state_->done; });
}
long HttpHeadRequest::responseCode() const {
    std::lock_guard lock(state_->mutex);
    return state_->code;
}
bool HttpHeadRequest::networkError() const {
    std::lock_guard lock(state_->mutex);
    return state_->networkError;
}
bool HttpHeadRequest::httpError() const {
    std::lock_guard lock(state_->mutex);
    return state_->done && !state_->networkError && state_->code >= 400;
}
std::string HttpHeadRequest::error() const {
    std::lock_guard lock(state_->mutex);
    return state_->error;
}

}  // namespace qv
