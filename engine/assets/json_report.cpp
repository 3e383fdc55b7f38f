#include "engine/assets/json_report.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace qv {
namespace {

// A recursive descent over the bytes that builds the values as the library's parser does (objects
// through operator[], so a repeated key keeps its first place and its last value; numbers as
// unsigned, signed or double by the same rules). It gives up on anything unusual rather than
// deciding it: errors, escapes of code points, numbers out of range, very deep nesting.
class QuickParser {
public:
    explicit QuickParser(std::string_view text)
        : p_(text.data()), end_(text.data() + text.size()) {}

    bool Document(Json& out) {
        SkipSpace();
        if (!Value(out, 0)) return false;
        SkipSpace();
        return p_ == end_;
    }

private:
    static constexpr int kMaxDepth = 200;

    void SkipSpace() {
        while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t'))
            ++p_;
    }
    bool Literal(std::string_view word) {
        if (size_t(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word)
            return false;
        p_ += word.size();
        return true;
    }
    bool Value(Json& out, int depth) {
        if (p_ == end_) return false;
        switch (*p_) {
            case '{':
                return Object(out, depth + 1);
            case '[':
                return Array(out, depth + 1);
            case '"': {
                std::string s;
                if (!String(s)) return false;
                out = std::move(s);
                return true;
            }
            case 't':
                out = true;
                return Literal("true");
            case 'f':
                out = false;
                return Literal("false");
            case 'n':
                out = nullptr;
                return Literal("null");
            default:
                return Number(out);
        }
    }
    bool Object(Json& out, int depth) {
        if (depth > kMaxDepth) return false;
        ++p_;
        out = Json::object();
        SkipSpace();
        if (p_ != end_ && *p_ == '}') {
            ++p_;
            return true;
        }
        for (;;) {
            SkipSpace();
            std::string key;
            if (p_ == end_ || *p_ != '"' || !String(key)) return false;
            SkipSpace();
            if (p_ == end_ || *p_ != ':') return false;
            ++p_;
            SkipSpace();
            Json value;
            if (!Value(value, depth)) return false;
            out[key] = std::move(value);
            SkipSpace();
            if (p_ == end_) return false;
            if (*p_ == '}') {
                ++p_;
                return true;
            }
            if (*p_ != ',') return false;
            ++p_;
        }
    }
    bool Array(Json& out, int depth) {
        if (depth > kMaxDepth) return false;
        ++p_;
        out = Json::array();
        SkipSpace();
        if (p_ != end_ && *p_ == ']') {
            ++p_;
            return true;
        }
        for (;;) {
            SkipSpace();
            Json value;
            if (!Value(value, depth)) return false;
            out.push_back(std::move(value));
            SkipSpace();
            if (p_ == end_) return false;
            if (*p_ == ']') {
                ++p_;
                return true;
            }
            if (*p_ != ',') return false;
            ++p_;
        }
    }
    bool String(std::string& out) {
        ++p_;  // the opening quote
        const char* run = p_;
        while (p_ != end_) {
            const auto c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                out.append(run, p_);
                ++p_;
                return true;
            }
            if (c < 0x20) return false;
            if (c >= 0x80) {
                if (!Utf8()) return false;
                continue;
            }
            if (c != '\\') {
                ++p_;
                continue;
            }
            out.append(run, p_);
            if (++p_ == end_) return false;
            switch (*p_) {
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case '/':
                    out += '/';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                default:
                    return false;  // \u and anything else: the library's to decide
            }
            run = ++p_;
        }
        return false;
    }
    // One UTF-8 sequence as the standard allows it (no overlong forms, surrogates or code points
    // past U+10FFFF), copied as it is.
    bool Utf8() {
        const auto lead = static_cast<unsigned char>(*p_);
        int more = 0;
        unsigned char lo = 0x80, hi = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            more = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            more = 2;
            if (lead == 0xE0) lo = 0xA0;
            if (lead == 0xED) hi = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            more = 3;
            if (lead == 0xF0) lo = 0x90;
            if (lead == 0xF4) hi = 0x8F;
        } else {
            return false;
        }
        if (end_ - p_ <= more) return false;
        for (int i = 1; i <= more; ++i) {
            const auto c = static_cast<unsigned char>(p_[i]);
            if (c < lo || c > hi) return false;
            lo = 0x80, hi = 0xBF;
        }
        p_ += more + 1;
        return true;
    }
    static bool Digit(char c) { return c >= '0' && c <= '9'; }
    bool Number(Json& out) {
        const char* start = p_;
        const bool negative = *p_ == '-';
        if (negative) ++p_;
        if (p_ == end_ || !Digit(*p_)) return false;
        if (*p_ == '0') {
            ++p_;
        } else {
            while (p_ != end_ && Digit(*p_))
                ++p_;
        }
        bool whole = true;
        if (p_ != end_ && *p_ == '.') {
            whole = false;
            if (++p_ == end_ || !Digit(*p_)) return false;
            while (p_ != end_ && Digit(*p_))
                ++p_;
        }
        if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
            whole = false;
            ++p_;
            if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
            if (p_ == end_ || !Digit(*p_)) return false;
            while (p_ != end_ && Digit(*p_))
                ++p_;
        }
        if (whole && !negative) {
            uint64_t v = 0;
            auto [at, ec] = std::from_chars(start, p_, v);
            if (ec != std::errc() || at != p_) return false;
            out = v;
        } else if (whole) {
            int64_t v = 0;
            auto [at, ec] = std::from_chars(start, p_, v);
            if (ec != std::errc() || at != p_) return false;
            out = v;
        } else {
            double v = 0;
            auto [at, ec] = std::from_chars(start, p_, v);
            if (ec != std::errc() || at != p_) return false;
            out = v;
        }
        return true;
    }

    const char* p_;
    const char* end_;
};

}  // namespace

bool ParseJsonQuickly(std::string_view text, Json& out) {
    Json value;
    if (!QuickParser(text).Document(value)) return false;
    out = std::move(value);
    return true;
}

bool ParseJsonReported(const std::string& text, const std::string& fileLabel, Json& out) {
    if (ParseJsonQuickly(text, out)) return true;
    try {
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
    return resourcePath + std::filesystem::path(fileName).extension().string();
}

}  // namespace qv
