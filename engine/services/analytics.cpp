#include "engine/services/analytics.h"

#include "engine/core/log.h"

namespace qv {
namespace {
struct AnalyticsState {
    bool initialized = false;
    std::vector<Analytics::Event> events;
};
AnalyticsState& State() {
    static AnalyticsState s;
    return s;
}
const char* StatusName(ProgressionStatus s) {
    switch (s) {
        case ProgressionStatus::Start: return "start";
        case ProgressionStatus::Complete: return "complete";
        case ProgressionStatus::Fail: return "fail";
    }
    return "";
}
}  // namespace

void Analytics::Initialize() { State().initialized = true; }
bool Analytics::initialized() { return State().initialized; }

void Analytics::ProgressionEvent(ProgressionStatus status, const std::string& name) {
    if (!State().initialized) Log::Warning("analytics event before initialisation: ", name);
    State().events.push_back({std::string("progression:") + StatusName(status), name});
}

const std::vector<Analytics::Event>& Analytics::events() { return State().events; }
void Analytics::ResetForTests() { State() = {}; }

}  // namespace qv
