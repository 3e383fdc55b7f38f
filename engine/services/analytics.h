#pragma once
// The analytics SDK stand-in: initialisation and the events the game reports.
#include <string>
#include <vector>

namespace qv {

enum class ProgressionStatus { Start, Complete, Fail };

class Analytics {
public:
    static void Initialize();
    static bool initialized();
    static void ProgressionEvent(ProgressionStatus status, const std::string& name);

    struct Event {
        std::string kind;
        std::string detail;
    };
    /// Events reported in this run, oldest first.
    static const std::vector<Event>& events();
    static void ResetForTests();
};

}  // namespace qv
