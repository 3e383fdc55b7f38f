#pragma once
// Breaking text into lines and placing the lines in a rectangle, independent of the font.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/math.h"

namespace qv {

/// The nine places text can sit in its rectangle.
enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

/// Width of one line of text at a size.
using MeasureText = std::function<float(std::string_view text, float size)>;

/// Lines of `text` at `size`: split at '\n', and with `wrap` also between words so no line is
/// wider than `maxWidth` (a single word wider than that keeps a line of its own).
std::vector<std::string> WrapLines(std::string_view text, float size, float maxWidth, bool wrap,
                                   const MeasureText& measure);
/// The same, wrapped, but a word wider than `maxWidth` (a file path, a JSON pointer) is broken:
/// after the last of the `breakAfter` characters that fits, else after its last letter that
/// does. Nothing of the text is left out.
std::vector<std::string> WrapLinesBreakingWords(std::string_view text, float size, float maxWidth,
                                                std::string_view breakAfter,
                                                const MeasureText& measure);

/// Where a line goes: the top-left corner of each line inside a box of `boxSize` whose origin
/// is its lower-left corner (y up).
std::vector<Vec2> PlaceLines(const std::vector<float>& lineWidths, float lineHeight, Vec2 boxSize,
                             TextAnchor anchor);

}  // namespace qv
