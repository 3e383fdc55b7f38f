#include "engine/ui/text_layout.h"

namespace qv {

namespace {

void WrapParagraph(std::string_view para, float size, float maxWidth, const MeasureText& measure,
                   std::vector<std::string>& out) {
    std::string line;
    size_t i = 0;
    while (i <= para.size()) {
        size_t end = para.find(' ', i);
        if (end == std::string_view::npos) end = para.size();
        std::string_view word = para.substr(i, end - i);
        i = end + 1;
        if (word.empty() && !line.empty()) continue;  // runs of spaces collapse at breaks
        if (line.empty()) {
            line = word;
            continue;
        }
        std::string candidate = line + " " + std::string(word);
        if (measure(candidate, size) <= maxWidth) {
            line = std::move(candidate);
        } else {
            out.push_back(std::move(line));
            line = word;
        }
    }
    out.push_back(std::move(line));
}

}  // namespace

std::vector<std::string> WrapLines(std::string_view text, float size, float maxWidth, bool wrap,
                                   const MeasureText& measure) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t nl = text.find('\n', start);
        std::string_view para =
            text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        if (wrap)
            WrapParagraph(para, size, maxWidth, measure, out);
        else
            out.emplace_back(para);
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return out;
}

std::vector<Vec2> PlaceLines(const std::vector<float>& lineWidths, float lineHeight, Vec2 box,
                             TextAnchor anchor) {
    int a = int(anchor);
    int col = a % 3, row = a / 3;
    float block = lineHeight * float(lineWidths.size());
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
