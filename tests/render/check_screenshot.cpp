// Checks a screenshot of the render demo by regions: sky at the top, the road below the middle,
// the fountain's bright particles, the start button's colour and the white text on it. The
// regions follow the demo's fixed camera and overlay layout (540 x 960, portrait).
// With --compare A B it checks instead that two pictures of the same frame (the desktop GL one
// and the phone's GLES one) match within a small tolerance.
#include <stb_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

struct Image {
    int w = 0, h = 0;
    unsigned char* px = nullptr;
    const unsigned char* At(int x, int y) const {
        return px + (size_t(y) * size_t(w) + size_t(x)) * 4;
    }
};

using Test = std::function<bool(int r, int g, int b)>;

// Fraction of the pixels in [x0, x1) x [y0, y1) (y from the top) that pass `test`.
double Fraction(const Image& im, int x0, int y0, int x1, int y1, const Test& test) {
    int hit = 0, total = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const unsigned char* p = im.At(x, y);
            hit += test(p[0], p[1], p[2]);
            ++total;
        }
    return total ? double(hit) / total : 0;
}

bool Load(const char* file, Image& im) {
    int channels = 0;
    im.px = stbi_load(file, &im.w, &im.h, &channels, 4);
    if (!im.px) std::fprintf(stderr, "cannot read %s\n", file);
    return im.px != nullptr;
}

// Two drivers may round a colour or an edge pixel differently, nothing more: the mean difference
// stays within a couple of levels and hardly any pixel is visibly off.
int Compare(const char* fileA, const char* fileB) {
    constexpr double kMeanLevels = 2.0;    // of 255, over every channel of every pixel
    constexpr double kVisiblyOff = 0.005;  // share of pixels whose worst channel is off by
    constexpr int kVisibleLevels = 32;     // more than this
    Image a, b;
    if (!Load(fileA, a) || !Load(fileB, b)) return 1;
    int code = 0;
    if (a.w != b.w || a.h != b.h) {
        std::fprintf(stderr, "FAIL sizes differ: %d x %d and %d x %d\n", a.w, a.h, b.w, b.h);
        code = 1;
    } else {
        double sum = 0;
        long off = 0;
        const long pixels = long(a.w) * a.h;
        for (long i = 0; i < pixels; ++i) {
            int worst = 0;
            for (int c = 0; c < 3; ++c) {
                int d = std::abs(int(a.px[i * 4 + c]) - int(b.px[i * 4 + c]));
                sum += d;
                worst = std::max(worst, d);
            }
            off += worst > kVisibleLevels;
        }
        double mean = sum / (double(pixels) * 3), share = double(off) / double(pixels);
        bool ok = mean <= kMeanLevels && share <= kVisiblyOff;
        std::printf(
            "%s the pictures match: mean difference %.3f levels (at most %.1f), %.3f%% of "
            "pixels visibly off (at most %.1f%%)\n",
            ok ? "ok  " : "FAIL", mean, kMeanLevels, share * 100, kVisiblyOff * 100);
        code = ok ? 0 : 1;
    }
    stbi_image_free(a.px);
    stbi_image_free(b.px);
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--compare") return Compare(argv[2], argv[3]);
    if (argc != 2) {
        std::fprintf(stderr, "usage: check_render_screenshot FILE.png | --compare A.png B.png\n");
        return 2;
    }
    Image im;
    if (!Load(argv[1], im)) return 1;
    if (im.w != 540 || im.h != 960) {
        std::fprintf(stderr, "expected a 540 x 960 screenshot, got %d x %d\n", im.w, im.h);
        return 1;
    }
    struct Check {
        const char* what;
        int x0, y0, x1, y1;
        double atLeast;
        Test test;
    } checks[] = {
        {"sky: light blue above the street", 230, 110, 310, 150, 0.9,
         [](int r, int g, int b) { return b > 170 && b > r + 15 && g > 120; }},
        {"road: grey-blue asphalt in the lower middle", 150, 600, 230, 700, 0.9,
         [](int r, int g, int b) { return b > r && b > g && r > 60 && r < 160 && b < 200; }},
        {"ground: green verge", 30, 515, 60, 540, 0.8,
         [](int r, int g, int b) { return g > r + 30 && g > b + 30; }},
        {"fountain: bright warm particles", 300, 260, 440, 460, 0.08,
         [](int r, int g, int b) { return r > 220 && g > 90 && b < 140; }},
        {"start button: orange quad", 115, 780, 140, 860, 0.95,
         [](int r, int g, int b) { return r > 230 && g > 95 && g < 150 && b < 80; }},
        {"start button: white caption", 140, 790, 400, 850, 0.08,
         [](int r, int g, int b) { return r > 230 && g > 230 && b > 230; }},
        {"level bar: green fill", 120, 40, 300, 56, 0.9,
         [](int r, int g, int b) { return g > 180 && r < 120 && b < 150; }},
        {"gate caption: white text over the gates", 160, 355, 360, 400, 0.1,
         [](int r, int g, int b) { return r > 230 && g > 230 && b > 230; }},
    };
    int failed = 0;
    for (auto& c : checks) {
        double f = Fraction(im, c.x0, c.y0, c.x1, c.y1, c.test);
        bool ok = f >= c.atLeast;
        std::printf("%s %s (%.0f%% of the region, needs %.0f%%)\n", ok ? "ok  " : "FAIL", c.what,
                    f * 100, c.atLeast * 100);
        failed += !ok;
    }
    stbi_image_free(im.px);
    return failed ? 1 : 0;
}
