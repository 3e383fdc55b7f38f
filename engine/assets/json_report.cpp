/*
 * Parses JSON and turns the library's exceptions into one logged error and a false return, so
 * callers need no try block.
 */
#include "engine/assets/json_report.h"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace qv {

bool ParseJsonReported(const std::string& text, const std::string& fileLabel, Json& out) {
    try {
        // A throw leaves `out` as it was, since the assignment comes after parsing.
        out = Json::parse(text);
        return true;
    } catch (const Json::parse_error& e) {
        size_t byte = std::min<size_t>(e.byte == 0 ? 0 : e.byte - 1, text.size());
        size_t line = 1, lineStart = 0;
        for (size_t i = 0; i < byte; ++i)
            if (text[i] == '\n') {
                ++line;
                lineStart = i + 1;
            }
        size_t column = byte - lineStart + 1;
        // The parser's own wording after its "[json.exception...]" prefix says what it expected.
        std::string why = e.what();
        if (auto close = why.find("] "); close != std::string::npos) why = why.substr(close + 2);
        // Drops the parser's own position, up to the first ": ", because the message below states
        // it.
        if (why.rfind("parse error", 0) == 0)
            if (auto colon = why.find(": "); colon != std::string::npos)
                why = why.substr(colon + 2);
        Log::Error(fileLabel, ": malformed JSON at line ", line, ", column ", column, " (byte ",
                   e.byte, "): ", why);
        return false;
    } catch (const Json::exception& e) {
        // Valid syntax the library cannot hold, such as a number beyond a double.
        std::string why = e.what();
        if (auto close = why.find("] "); close != std::string::npos) why = why.substr(close + 2);
        Log::Error(fileLabel, ": malformed JSON: ", why);
        return false;
    }
}

std::string ResourceFileLabel(const std::string& resourcePath, const std::string& fileName) {
    // The extension brings its dot; a name without one leaves the resource path alone.
    return resourcePath + std::filesystem::path(fileName).extension().string();
}

}  // namespace qv
