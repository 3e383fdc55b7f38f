// png_sheet: joins PNG screenshots into one contact sheet, a grid of scaled tiles with a thin
// gap, in the order given (row by row). scripts/level-sheet uses it for the levels overview.
//
//   png_sheet [--columns C] [--scale S] [--gap G] OUT.png IN1.png IN2.png ...
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "tools/png_sheet/sheet_image.h"
#include "tools/png_sheet/sheet_layout.h"

namespace {

int Usage(const std::string& problem) {
    if (!problem.empty()) std::fprintf(stderr, "png_sheet: %s\n", problem.c_str());
    std::fprintf(stderr,
                 "usage: png_sheet [--columns C] [--scale S] [--gap G] OUT.png IN1.png ...\n"
                 "  --columns C  tiles per row (default 4)\n"
                 "  --scale S    size of each tile against its input (default 0.4)\n"
                 "  --gap G      pixels between and around the tiles (default 6)\n");
    return 2;
}

// Parses the whole of `text` as a number; false on trailing junk or an empty value.
bool ParseNumber(const char* text, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end != text && *end == '\0';
}

}  // namespace

int main(int argc, char** argv) {
    qv::sheet::LayoutOptions options;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--columns" || a == "--scale" || a == "--gap") {
            double v = 0;
            if (i + 1 >= argc || !ParseNumber(argv[i + 1], v))
                return Usage(std::string(a) + " needs a number");
            ++i;
            if (a == "--scale") {
                options.scale = v;
            } else if (v != double(int(v))) {
                return Usage(std::string(a) + " needs a whole number");
            } else {
                (a == "--columns" ? options.columns : options.gap) = int(v);
            }
        } else if (a == "--help" || a == "-h") {
            return Usage("");
        } else if (a.starts_with("--")) {
            return Usage("unknown option " + std::string(a));
        } else {
            paths.emplace_back(a);
        }
    }
    if (paths.size() < 2) return Usage("needs an output file and at least one input");

    const std::string out = paths.front();
    std::vector<qv::sheet::Image> images;
    std::vector<qv::sheet::Size> sizes;
    std::string error;
    for (size_t i = 1; i < paths.size(); ++i) {
        auto image = qv::sheet::LoadImage(paths[i], error);
        if (!image) return std::fprintf(stderr, "png_sheet: %s\n", error.c_str()), 1;
        sizes.push_back(image->size);
        images.push_back(std::move(*image));
    }
    const auto layout = qv::sheet::LayOut(sizes, options, error);
    if (!layout) return Usage(error);
    if (!qv::sheet::SavePng(out, qv::sheet::Compose(*layout, images)))
        return std::fprintf(stderr, "png_sheet: could not write %s\n", out.c_str()), 1;
    std::printf("png_sheet: %s, %zu tiles, %dx%d\n", out.c_str(), images.size(),
                layout->canvas.width, layout->canvas.height);
    return 0;
}
