/*
 * Breaks text into lines and computes where each line goes, knowing glyph widths only through the
 * caller's measure function. Wrap cuts the text at newlines and hands each paragraph to
 * WrapParagraph, which fills lines greedily, word by word. The two public wrapping functions
 * differ in the breakAfter pointer: null leaves an overlong word whole, otherwise BreakLongWord
 * cuts it up.
 */
#include "engine/ui/text_layout.h"

namespace qv {

namespace {

// Skips UTF-8 continuation bytes (10xxxxxx) so a cut never lands inside a character. Called at the
// end of the string it returns size + 1, which ends the loop in BreakLongWord.
size_t NextChar(std::string_view s, size_t i) {
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80)
        ++i;
    return i;
}

// Breaks pieces off the front of `word` while it is wider than a line: after the last of
// `breakAfter`'s characters that fits, else after the last letter that fits (at least one).
void BreakLongWord(std::string& word, float size, float maxWidth, std::string_view breakAfter,
                   const MeasureText& measure, std::vector<std::string>& out) {
    while (measure(word, size) > maxWidth) {
        size_t fits = 0, preferred = 0;
        for (size_t i = NextChar(word, 0); i <= word.size(); i = NextChar(word, i)) {
            if (measure(std::string_view(word).substr(0, i), size) > maxWidth) break;
            fits = i;
            // Looks at the last byte of the prefix, so breakAfter works with ASCII characters.
            if (breakAfter.find(word[i - 1]) != std::string_view::npos) preferred = i;
        }
        // With room for 9 equally wide letters and "/" as breakAfter, "src/ui/text.cpp" has fits =
        // 9 and preferred = 7, giving "src/ui/" and "text.cpp". If not even one character fits,
        // one is taken anyway so the word keeps shrinking.
        const size_t cut = preferred ? preferred : fits ? fits : NextChar(word, 0);
        out.push_back(word.substr(0, cut));
        word.erase(0, cut);
    }
}

// `breakAfter` null: a word wider than a line keeps a line of its own.
void WrapParagraph(std::string_view para, float size, float maxWidth, const MeasureText& measure,
                   const std::string_view* breakAfter, std::vector<std::string>& out) {
    std::string line;
    size_t i = 0;
    // The <= gives an empty paragraph one pass and so one empty line. Leading, trailing and
    // repeated spaces disappear: "  a  b " becomes "a b".
    while (i <= para.size()) {
        size_t end = para.find(' ', i);
        if (end == std::string_view::npos) end = para.size();
        std::string word(para.substr(i, end - i));
        i = end + 1;
        if (word.empty() && !line.empty()) continue;  // runs of spaces collapse at breaks
        if (!line.empty()) {
            std::string candidate = line + " " + word;
            if (measure(candidate, size) <= maxWidth) {
                line = std::move(candidate);
                continue;
            }
            out.push_back(std::move(line));
        }
        // The rest of a broken word stays open as the current line, so following words can join
        // it.
        if (breakAfter) BreakLongWord(word, size, maxWidth, *breakAfter, measure, out);
        line = std::move(word);
    }
    out.push_back(std::move(line));
}

std::vector<std::string> Wrap(std::string_view text, float size, float maxWidth, bool wrap,
                              const std::string_view* breakAfter, const MeasureText& measure) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t nl = text.find('\n', start);
        std::string_view para =
            text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        if (wrap)
            WrapParagraph(para, size, maxWidth, measure, breakAfter, out);
        else
            out.emplace_back(para);
        // Text ending in a newline gets a final empty line: "a\n" gives "a" and "".
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return out;
}

}  // namespace

std::vector<std::string> WrapLines(std::string_view text, float size, float maxWidth, bool wrap,
                                   const MeasureText& measure) {
    return Wrap(text, size, maxWidth, wrap, nullptr, measure);
}

std::vector<std::string> WrapLinesBreakingWords(std::string_view text, float size, float maxWidth,
                                                std::string_view breakAfter,
                                                const MeasureText& measure) {
    return Wrap(text, size, maxWidth, true, &breakAfter, measure);
}

std::vector<Vec2> PlaceLines(const std::vector<float>& lineWidths, float lineHeight, Vec2 box,
                             TextAnchor anchor) {
    int a = int(anchor);
    // Relies on TextAnchor's order, three columns per row: MiddleRight is 5, so column 2, row 1.
    int col = a % 3, row = a / 3;
    float block = lineHeight * float(lineWidths.size());
    // The top edge of the block, y up. Two lines of 20 in a box 100 high start at 100, 70 or 40
    // for upper, middle and lower; a block taller than the box spills out of it.
    float top = row == 0 ? box.y : row == 1 ? (box.y + block) * 0.5f : block;
    std::vector<Vec2> out;
    out.reserve(lineWidths.size());
    for (size_t i = 0; i < lineWidths.size(); ++i) {
        float w = lineWidths[i];
        float x = col == 0 ? 0 : col == 1 ? (box.x - w) * 0.5f : box.x - w;
        out.push_back({x, top - lineHeight * float(i)});
    }
    return out;
}

}  // namespace qv
