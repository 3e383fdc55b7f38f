// The contract of JSON records (save records, shop records): what RecordToJson writes and how
// RecordFromJson treats text written by another version of the game, or damaged.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>

#include "engine/core/reflection_json.h"

namespace qv {
namespace {

struct Upgrades {
    QV_STRUCT(Upgrades)
    int speed = 1;
    std::string label = "base";
};
QV_REFLECT_STRUCT(Upgrades) {
    t.Field("speed", &Upgrades::speed).Field("label", &Upgrades::label);
}

// Members deliberately out of alphabetical order.
struct SaveRecord {
    QV_STRUCT(SaveRecord)
    int level = 1;
    float best = 2.5f;
    std::string name = "runner";
    bool sound = true;
    std::vector<int> scores;
    std::vector<std::string> skins;
    Upgrades upgrades;
};
// The names given here are the keys in the JSON text and also the path parts that error messages
// use, such as "/upgrades/speed" for a member of the nested struct.
QV_REFLECT_STRUCT(SaveRecord) {
    t.Field("level", &SaveRecord::level)
        .Field("best", &SaveRecord::best)
        .Field("name", &SaveRecord::name)
        .Field("sound", &SaveRecord::sound)
        .Field("scores", &SaveRecord::scores)
        .Field("skins", &SaveRecord::skins)
        .Field("upgrades", &SaveRecord::upgrades);
}

// A record with every member away from its default, to see which ones a read touched.
SaveRecord Filled() {
    SaveRecord r;
    r.level = 12;
    r.best = 40.25f;
    r.name = "Ann";
    r.sound = false;
    r.scores = {3, 1, 2};
    r.skins = {"Skin1", "Skin7"};
    r.upgrades = {4, "gold"};
    return r;
}

TEST(RecordJson, WritesMembersInDeclarationOrderWithTheirNames) {
    // Compares the raw text, not a parsed object, so the order of members counts. The two adjacent
    // literals join into one string.
    EXPECT_EQ(RecordToJson(SaveRecord{}),
              R"({"level":1,"best":2.5,"name":"runner","sound":true,"scores":[],"skins":[],)"
              R"("upgrades":{"speed":1,"label":"base"}})");
}

TEST(RecordJson, RoundTripsEveryMember) {
    SaveRecord in = Filled();
    // Adds the characters that need care in a JSON string: a quote, a backslash and a newline must
    // be escaped, and the two-byte UTF-8 character must come back as the same bytes.
    in.skins.push_back("quote \" slash \\ \xC3\xA9 \n");
    SaveRecord out;
    std::string error;
    ASSERT_TRUE(RecordFromJson(out, RecordToJson(in), &error));
    EXPECT_EQ(error, "");
    // Comparing the written text checks all the reflected members at once; the two lists are then
    // compared directly, so a fault shared by both writes cannot hide there.
    EXPECT_EQ(RecordToJson(out), RecordToJson(in));
    EXPECT_EQ(out.skins, in.skins);
    EXPECT_EQ(out.scores, in.scores);
}

TEST(RecordJson, MissingMembersKeepWhatTheyHad) {
    SaveRecord r = Filled();
    std::string error;
    // The nested object is merged member by member as well: label becomes "x" while speed stays at
    // 4 from Filled().
    ASSERT_TRUE(RecordFromJson(r, R"({"level":30,"upgrades":{"label":"x"}})", &error));
    EXPECT_EQ(error, "");
    SaveRecord expected = Filled();
    expected.level = 30;
    expected.upgrades.label = "x";
    EXPECT_EQ(RecordToJson(r), RecordToJson(expected));
}

TEST(RecordJson, UnknownMembersAreIgnoredSilently) {
    SaveRecord r;
    std::string error;
    // Unknown members appear at the top level, with nesting of their own, and inside upgrades.
    // Neither disturbs the known members beside them, and the error stays empty.
    ASSERT_TRUE(RecordFromJson(
        r, R"({"future":{"deep":[1,2]},"level":5,"upgrades":{"speed":2,"extra":null}})", &error));
    EXPECT_EQ(error, "");
    EXPECT_EQ(r.level, 5);
    EXPECT_EQ(r.upgrades.speed, 2);
}

TEST(RecordJson, TextThatIsNotAnObjectChangesNothing) {
    // Three kinds of input: broken JSON, bytes that are not valid UTF-8, and well-formed JSON
    // whose top level is not an object. The one with trailing text starts with a good record, yet
    // level must stay 12, so nothing may be applied before the whole text has parsed.
    const char* texts[] = {"",      "{",          "not json",  R"({"level":1} trailing)",
                           "[1,2]", "42",         "\"text\"",  "null",
                           "true",  "{\"a\":1,}", "\xFF\xFE{}"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        SaveRecord r = Filled();
        std::string error;
        EXPECT_FALSE(RecordFromJson(r, text, &error));
        EXPECT_NE(error, "");
        EXPECT_EQ(RecordToJson(r), RecordToJson(Filled()));
    }
}

// One member of the wrong type: that member keeps its value, the rest of the record is read,
// and the error names the member.
TEST(RecordJson, WrongMemberTypeKeepsThatMemberAndReportsIt) {
    struct Case {
        const char* text;
        // Path of the offending value, with list elements counted from 0: in [1,2.5,3] the bad one
        // is "/scores/1". One bad element keeps the whole old list {3,1,2}, not a partly read one.
        const char* where;
        // Makes the change that the good members of the text should cause. The number cases cover
        // range as well as type: 3000000000 is past the int limit of 2147483647, and 1e39 is past
        // the largest float, about 3.4e38.
        void (*applyGood)(SaveRecord&);
    } cases[] = {
        {R"({"level":"7","name":"ok"})", "/level", [](SaveRecord& r) { r.name = "ok"; }},
        {R"({"level":3000000000,"name":"ok"})", "/level", [](SaveRecord& r) { r.name = "ok"; }},
        {R"({"level":-3000000000,"name":"ok"})", "/level", [](SaveRecord& r) { r.name = "ok"; }},
        {R"({"level":1e12,"name":"ok"})", "/level", [](SaveRecord& r) { r.name = "ok"; }},
        {R"({"level":2.5,"name":"ok"})", "/level", [](SaveRecord& r) { r.name = "ok"; }},
        {R"({"level":null,"name":"ok"})", "/level", [](SaveRecord& r) { r.name = "ok"; }},
        {R"({"best":"fast","level":2})", "/best", [](SaveRecord& r) { r.level = 2; }},
        {R"({"best":[1],"level":2})", "/best", [](SaveRecord& r) { r.level = 2; }},
        {R"({"best":1e39,"level":2})", "/best", [](SaveRecord& r) { r.level = 2; }},
        {R"({"name":5,"level":2})", "/name", [](SaveRecord& r) { r.level = 2; }},
        {R"({"sound":"yes","level":2})", "/sound", [](SaveRecord& r) { r.level = 2; }},
        {R"({"scores":[1,2.5,3],"level":2})", "/scores/1", [](SaveRecord& r) { r.level = 2; }},
        {R"({"scores":[1,"2"],"level":2})", "/scores/1", [](SaveRecord& r) { r.level = 2; }},
        {R"({"scores":{"0":1},"level":2})", "/scores", [](SaveRecord& r) { r.level = 2; }},
        {R"({"skins":["a",1],"level":2})", "/skins/1", [](SaveRecord& r) { r.level = 2; }},
        {R"({"skins":"Skin1","level":2})", "/skins", [](SaveRecord& r) { r.level = 2; }},
        {R"({"upgrades":5,"level":2})", "/upgrades", [](SaveRecord& r) { r.level = 2; }},
        {R"({"upgrades":{"speed":"9","label":"new"}})", "/upgrades/speed",
         [](SaveRecord& r) { r.upgrades.label = "new"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SaveRecord r = Filled();
        std::string error;
        // Starts false so that a throw, which would skip the assignment, also fails the check of
        // the result.
        bool ok = false;
        EXPECT_NO_THROW(ok = RecordFromJson(r, c.text, &error));
        EXPECT_TRUE(ok) << "a bad member does not reject the whole record";
        // Looks for the path within the message, so the wording around it is free to change.
        EXPECT_NE(error.find(c.where), std::string::npos) << error;
        SaveRecord expected = Filled();
        c.applyGood(expected);
        EXPECT_EQ(RecordToJson(r), RecordToJson(expected));
    }
}

TEST(RecordJson, AcceptsIntegersWrittenWithAFraction) {
    SaveRecord r;
    std::string error;
    // What counts is the value, not the spelling: 3.0, 1e2 and -4.0 are whole and fit an int,
    // whereas 2.5 is refused in the test above. A whole number is equally fine for a float.
    ASSERT_TRUE(RecordFromJson(r, R"({"level":3.0,"scores":[1e2,-4.0],"best":7})", &error));
    EXPECT_EQ(error, "");
    EXPECT_EQ(r.level, 3);
    EXPECT_EQ(r.scores, (std::vector<int>{100, -4}));
    EXPECT_EQ(r.best, 7.f);
}

TEST(RecordJson, FloatsRoundTripExactly) {
    const float values[] = {0.1f,
                            1.f / 3.f,
                            -0.f,
                            123456.789f,
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::min(),
                            std::numeric_limits<float>::max(),
                            -std::numeric_limits<float>::max()};
    for (float v : values) {
        SCOPED_TRACE(v);
        SaveRecord in, out;
        in.best = v;
        ASSERT_TRUE(RecordFromJson(out, RecordToJson(in)));
        // Compares bits because == treats -0 and 0 as equal and would miss a lost sign.
        EXPECT_EQ(std::bit_cast<uint32_t>(out.best), std::bit_cast<uint32_t>(v));
    }
}

TEST(RecordJson, NonFiniteFloatIsWrittenAsNullAndReadBackAsAnError) {
    SaveRecord in;
    // JSON has no way to write infinity, so it goes out as null. On reading, null is the wrong
    // type for a float: best keeps its 40.25 and the error names it, while the record as a whole
    // is accepted.
    in.best = std::numeric_limits<float>::infinity();
    std::string text = RecordToJson(in);
    EXPECT_NE(text.find(R"("best":null)"), std::string::npos) << text;
    SaveRecord out = Filled();
    std::string error;
    ASSERT_TRUE(RecordFromJson(out, text, &error));
    EXPECT_EQ(out.best, Filled().best);
    EXPECT_NE(error.find("/best"), std::string::npos);
}

TEST(RecordJson, InvalidUtf8IsWrittenReplacedNotThrown) {
    SaveRecord r;
    r.name = "Ren\xC3";  // cut in the middle of a two-byte character
    std::string text;
    EXPECT_NO_THROW(text = RecordToJson(r));
    SaveRecord back;
    ASSERT_TRUE(RecordFromJson(back, text));
    // The cut character comes back as the three UTF-8 bytes of U+FFFD, the replacement character;
    // the letters before it are kept.
    EXPECT_EQ(back.name, "Ren\xEF\xBF\xBD");
}

TEST(RecordJson, ListsAreReplacedWholeNotMerged) {
    SaveRecord r = Filled();
    // An empty list in the text clears the old one, unlike a missing member, which leaves it
    // alone.
    ASSERT_TRUE(RecordFromJson(r, R"({"scores":[],"skins":["Skin9"]})"));
    EXPECT_TRUE(r.scores.empty());
    EXPECT_EQ(r.skins, (std::vector<std::string>{"Skin9"}));
}

TEST(RecordJson, ErrorTextIsOptional) {
    SaveRecord r = Filled();
    // Leaving out the error pointer does not change the result: false for text that cannot be
    // parsed, true when just one member is bad.
    EXPECT_FALSE(RecordFromJson(r, "nope"));
    EXPECT_TRUE(RecordFromJson(r, R"({"level":"x"})"));
    EXPECT_EQ(r.level, Filled().level);
}

}  // namespace
}  // namespace qv
