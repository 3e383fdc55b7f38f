// Where each tile of a contact sheet goes: a grid of equal cells, a gap around and between them,
// each tile scaled and centred in its cell. Pure arithmetic, so the grid is tested without images.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qv::sheet {

struct Size {
    int width = 0;
    int height = 0;
    bool operator==(const Size&) const = default;
};

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Rect&) const = default;
};

struct LayoutOptions {
    int columns = 4;
    double scale = 0.4;  // applied to every input before it is placed
    int gap = 6;         // pixels between cells and around the border
};

struct Layout {
    Size canvas;
    Size cell;                // the largest scaled tile; every cell has this size
    std::vector<Rect> tiles;  // one per input, in input order, already scaled
};

// The size of an input after scaling, never below one pixel.
Size ScaledSize(Size input, double scale);

// Lays out the inputs row by row. Fewer inputs than columns shrink the sheet to one row of that
// many cells, so a short sheet has no empty stripe on the right. Returns none and sets `error`
// for no inputs, fewer than one column, a non-positive scale or gap below zero.
std::optional<Layout> LayOut(const std::vector<Size>& inputs, const LayoutOptions& options,
                             std::string& error);

}  // namespace qv::sheet
