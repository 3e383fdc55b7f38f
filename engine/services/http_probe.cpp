#include "engine/services/http_probe.h"

#include <curl/curl.h>

#include <condition_variable>
#include <mutex>
#include <thread>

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
void Finish(HttpHeadRequest::State& s, long code, bool networkError, std::string error) {
    std::lock_guard lock(s.mutex);
    s.code = code;
    s.networkError = networkError;
    s.error = std::move(error);
    s.done = true;
    s.doneSignal.notify_all();
}

void Run(std::shared_ptr<HttpHeadRequest::State> state, std::string url, long timeoutMs) {
    static std::once_flag init;
    std::call_once(init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    CURL* curl = curl_easy_init();
    if (!curl) return Finish(*state, 0, true, "no HTTP client");
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 8L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    CURLcode rc = curl_easy_perform(curl);
    long code = 0;
    if (rc == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
    curl_easy_cleanup(curl);
    Finish(*state, code, rc != CURLE_OK, rc == CURLE_OK ? "" : curl_easy_strerror(rc));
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
