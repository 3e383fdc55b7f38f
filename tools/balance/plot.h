#pragma once
// A small chart writer for the balance report: line, step and bar series over a level axis,
// drawn into an RGB image with the game's font and written as PNG. Same data, same bytes.
#include <cstdint>
#include <string>
#include <vector>

namespace qv::balance {

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
};

/// An RGB raster with the few primitives a chart needs. Pixel (0, 0) is the top left.
class Raster {
public:
    Raster(int width, int height, Rgb background);
    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint8_t>& rgb() const { return rgb_; }

    void Fill(int x0, int y0, int x1, int y1, Rgb colour);
    /// A line `thickness` pixels wide; `dash` > 0 leaves gaps of that many pixels.
    void Line(double x0, double y0, double x1, double y1, Rgb colour, double thickness = 1,
              int dash = 0);
    /// One line of text whose left edge (align 0), centre (1) or right edge (2) is at `x` and
    /// whose baseline is at `y`; `vertical` turns it a quarter left (an axis title).
    void Text(double x, double y, const std::string& text, double pixelSize, Rgb colour,
              int align = 0, bool vertical = false);
    double TextWidth(const std::string& text, double pixelSize) const;

    /// The image as PNG bytes.
    std::string Png() const;

private:
    void Blend(int x, int y, Rgb colour, double coverage);
    int width_, height_;
    std::vector<uint8_t> rgb_;
};

struct Series {
    std::string name;
    Rgb colour;
    /// One value per level from the chart's first level; NaN leaves a gap.
    std::vector<double> values;
    enum class Kind { Line, Steps, Bars } kind = Kind::Line;
    double thickness = 2;
    int dash = 0;
};

struct Chart {
    std::string title;
    std::string yTitle;
    int firstLevel = 1;
    bool logY = false;
    /// The y range; both 0 picks one from the data.
    double yMin = 0, yMax = 0;
    std::vector<Series> series;
};

/// Draws `chart` over the levels on a `width` x `height` image, its legend below the title.
Raster DrawChart(const Chart& chart, int width = 960, int height = 520);

/// One row per style, one cell per level: `wins[row][i]` is 1 (won), 0 (lost) or -1 (no run).
Raster DrawWinGrid(const std::string& title, const std::vector<std::string>& rows,
                   const std::vector<std::vector<int>>& wins, int firstLevel, int width = 960);

/// The palette the charts share, one colour per style.
Rgb StyleColour(int index);

}  // namespace qv::balance
