// Content files are parsed by a quick reader of their own: whatever it reads must be the value the
// JSON library builds, to the kind of every number, and whatever it leaves must still reach the
// library and its messages.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/assets/json_report.h"
#include "tests/testing/harness.h"

namespace qv::testing {
namespace {

// The value written out with the kind of every part (3 as unsigned, signed or double differ).
std::string Typed(const Json& j) {
    std::string out = std::to_string(int(j.type())) + ":";
    if (j.is_object()) {
        for (auto& [key, value] : j.items())
            out += "<" + key + "=" + Typed(value) + ">";
    } else if (j.is_array()) {
        for (auto& value : j)
            out += "<" + Typed(value) + ">";
    } else {
        out += j.dump();
    }
    return out;
}

struct ParseCase {
    const char* what;
    std::string text;
    bool quick;  // read by the quick reader; else left to the library
};

void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << c.what;
}

const ParseCase kCases[] = {
    {"nested", R"({"b": 1, "a": [true, false, null], "c": {}, "d": [[], {}, [[]]]})", true},
    {"repeated key keeps its place, last value", R"({"a": 1, "b": 2, "a": {"x": 3}})", true},
    {"numbers of every kind",
     "[0, -0, 7, -7, 18446744073709551615, -9223372036854775808, 1.5, -0.0, 2.5e3, 1E-2, "
     "6.02e+23, 0.1, 1e-320]",
     true},
    {"escapes", R"(["", "plain", "a\"b\\c\/d", "\b\f\n\r\t"])", true},
    {"UTF-8 as it stands", "[\"\xE2\x96\xB6 LEVEL\", \"\xC3\xA9\", \"\xF0\x9F\x8E\x89\"]", true},
    {"white space", "\r\n\t{ \"k\" :\n 1 ,\"m\":[ 1 , 2 ] }\n", true},
    {"a bare number", "42", true},
    {"a bare string", "\"x\"", true},
    {"a code point escape", R"(["\u00e9\ud83c\udf89"])", false},
    {"unsigned overflow", "18446744073709551616", false},
    {"signed overflow", "-9223372036854775809", false},
    {"deep nesting", std::string(250, '[') + std::string(250, ']'), false},
    {"byte order mark", "\xEF\xBB\xBF{}", false},
    {"empty", "", false},
    {"open object", "{", false},
    {"trailing comma in array", "[1,]", false},
    {"trailing comma in object", R"({"a":1,})", false},
    {"leading zero", "01", false},
    {"bare point", "1.", false},
    {"point first", ".5", false},
    {"lone minus", "-", false},
    {"short literal", "tru", false},
    {"text after", "[1] x", false},
    {"missing colon", R"({"a" 1})", false},
    {"number key", "{1:2}", false},
    {"missing value", R"({"a":})", false},
    {"missing comma", "[1 2]", false},
    {"open string", "\"abc", false},
    {"control byte in a string", "\"a\x01\"", false},
    {"overlong UTF-8", "\"\xC0\xAF\"", false},
    {"UTF-8 surrogate", "\"\xED\xA0\x80\"", false},
    {"UTF-8 cut short", "\"\xE2\x96\"", false},
    {"number beyond a double", "1e999", false},
};

class JsonParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(JsonParseTest, TheQuickReaderReadsWhatTheLibraryDoesOrLeavesItToIt) {
    const ParseCase& c = GetParam();
    Json quick;
    ASSERT_EQ(ParseJsonQuickly(c.text, quick), c.quick);
    const Json library = Json::parse(c.text, nullptr, false);
    if (c.quick) EXPECT_EQ(Typed(quick), Typed(library));
    // The loaders' parse gives the library's verdict either way.
    LogCapture log;
    Json reported;
    const bool read = ParseJsonReported(c.text, "x.json", reported);
    EXPECT_EQ(read, !library.is_discarded());
    if (read) EXPECT_EQ(Typed(reported), Typed(library));
    EXPECT_EQ(log.lines().empty(), read);
}

INSTANTIATE_TEST_SUITE_P(Texts, JsonParseTest, ::testing::ValuesIn(kCases));

}  // namespace
}  // namespace qv::testing
