/*
 * Works out the grid of a contact sheet in two passes. LayOut first scales every input and finds
 * the largest width and height, which set the cell; only then can it size the canvas and place the
 * tiles. Bad options or an empty input end it early with a message in error.
 */
#include "tools/png_sheet/sheet_layout.h"

#include <algorithm>
#include <cmath>

namespace qv::sheet {

Size ScaledSize(Size input, double scale) {
    // Rounds to the nearest pixel: 540 at 0.1 gives 54, while 3 at 0.01 rounds to 0 and is raised
    // to 1.
    auto scaled = [scale](int v) { return std::max(1, int(std::lround(v * scale))); };
    return {scaled(input.width), scaled(input.height)};
}

std::optional<Layout> LayOut(const std::vector<Size>& inputs, const LayoutOptions& options,
                             std::string& error) {
    if (inputs.empty()) return error = "no input images", std::nullopt;
    if (options.columns < 1) return error = "--columns must be at least 1", std::nullopt;
    // Written as a negation so that NaN is refused too.
    if (!(options.scale > 0)) return error = "--scale must be above 0", std::nullopt;
    if (options.gap < 0) return error = "--gap must not be negative", std::nullopt;

    Layout layout;
    std::vector<Size> scaled;
    scaled.reserve(inputs.size());
    for (Size s : inputs) {
        if (s.width < 1 || s.height < 1) return error = "an input image is empty", std::nullopt;
        scaled.push_back(ScaledSize(s, options.scale));
        layout.cell.width = std::max(layout.cell.width, scaled.back().width);
        layout.cell.height = std::max(layout.cell.height, scaled.back().height);
    }

    const int count = int(inputs.size());
    const int columns = std::min(options.columns, count);
    // Division rounded up: 3 inputs in 2 columns give (3 + 1) / 2 = 2 rows.
    const int rows = (count + columns - 1) / columns;
    layout.canvas = {columns * layout.cell.width + (columns + 1) * options.gap,
                     rows * layout.cell.height + (rows + 1) * options.gap};

    for (int i = 0; i < count; ++i) {
        const int column = i % columns, row = i / columns;
        // With gap 2 and cells 50 wide, column 1 starts at 54; a tile 25 wide then moves in by 12,
        // to 66.
        const int cellX = options.gap + column * (layout.cell.width + options.gap);
        const int cellY = options.gap + row * (layout.cell.height + options.gap);
        // Smaller tiles sit in the middle of their cell rather than in its corner.
        layout.tiles.push_back({cellX + (layout.cell.width - scaled[size_t(i)].width) / 2,
                                cellY + (layout.cell.height - scaled[size_t(i)].height) / 2,
                                scaled[size_t(i)].width, scaled[size_t(i)].height});
    }
    return layout;
}

}  // namespace qv::sheet
