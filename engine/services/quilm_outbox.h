#pragma once
// The desktop stand-in of the Quilm analytics SDK behind the Java bridge: it builds messages
// from CreateMsg / SetMsg / SetMsgInt / PostMsg calls and, at CompleteMsg, appends the message
// (its keys and values in order, and its two codes) as one JSON line to quilm_outbox.jsonl in
// the data folder. Credentials given to the SDK are kept in memory and never written or logged.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/services/java_bridge.h"

namespace qv {

class QuilmOutbox {
public:
    static constexpr const char* kClassName = "com.velquorin.quilminit.QuilmSDKInit";
    static constexpr const char* kFileName = "quilm_outbox.jsonl";

    /// The bridge hands it every call on the Quilm class.
    static JavaValue Handle(const JavaCall& call);
    /// The outbox of this run's data folder.
    static std::filesystem::path Path();
    /// The completed messages of an outbox, one JSON text each, oldest first.
    static std::vector<std::string> ReadAll(const std::filesystem::path& file);
    /// InitQuilmSDK has been called.
    static bool initialized();
    static void ResetForTests();
};

}  // namespace qv
