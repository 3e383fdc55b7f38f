// ui_art: writes the game's shared interface shapes (rounded panels, discs, soft shadows, a
// vertical gradient) as PNG sprites with their nine-slice borders, so scenes and prefabs can name
// them by resource path ("UI/rounded_24"). `ui_art --check DIR` exits 1 naming any file that
// differs from what the tool makes.
#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <stb_image_write.h>

#include "engine/ui/sprite.h"

namespace {

struct Shape {
    std::string name;
    std::shared_ptr<qv::Sprite> sprite;
};

std::vector<Shape> Shapes() {
    std::vector<Shape> shapes;
    for (int r : {12, 24, 40, 64})
        shapes.push_back({"rounded_" + std::to_string(r), qv::Sprite::RoundedRect(float(r))});
    shapes.push_back({"circle", qv::Sprite::Circle(128)});
    shapes.push_back({"shadow_24", qv::Sprite::SoftShadow(24, 16)});
    shapes.push_back({"shadow_40", qv::Sprite::SoftShadow(40, 24)});
    // A white-to-transparent vertical ramp for glows and sky bands.
    auto ramp = std::make_shared<qv::Sprite>();
    // Four pixels wide, four bytes per pixel, 128 rows.
    std::vector<uint8_t> px(4 * 4 * 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 4; ++x) {
            uint8_t* p = &px[size_t(4 * (y * 4 + x))];
            // Colour stays white in every row and only alpha falls, so the faded end does not
            // darken what it is blended over.
            p[0] = p[1] = p[2] = 255;
            // Alpha runs from 255 in row 0 to 1 in row 127, so the subtraction never goes below
            // zero.
            p[3] = uint8_t(255 - y * 2);
        }
    ramp->texture = qv::Texture::FromPixels(4, 128, std::move(px));
    ramp->rect = {0, 0, 4, 128};
    shapes.push_back({"gradient_v", ramp});
    return shapes;
}

// The same text is written to disk and compared in check mode, so changing the format here makes
// the committed JSON of every bordered shape stale.
std::string SpriteJson(const qv::Sprite& s) {
    std::ostringstream out;
    out << "{\"border\": [" << s.border.x << ", " << s.border.y << ", " << s.border.z << ", "
        << s.border.w << "], \"pixelsPerUnit\": " << s.pixelsPerUnit << "}\n";
    return out.str();
}

std::string ReadFile(const std::filesystem::path& p) {
    // A file that cannot be opened reads as an empty string, which the comparisons in main treat
    // as a difference.
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

int main(int argc, char** argv) {
    bool check = argc == 3 && std::string(argv[1]) == "--check";
    if (argc != 2 && !check) {
        std::fprintf(stderr, "usage: ui_art OUTDIR | ui_art --check OUTDIR\n");
        return 2;
    }
    // The directory is the last argument in both modes.
    std::filesystem::path dir = argv[argc - 1];
    // The process id keeps checks running at the same time out of each other's files.
    std::filesystem::path tmp =
        std::filesystem::temp_directory_path() / ("ui_art_" + std::to_string(::getpid()));
    // A check draws into the temporary directory and only reads the one it was given.
    std::filesystem::path target = check ? tmp : dir;
    std::filesystem::create_directories(target);
    int stale = 0;
    for (auto& shape : Shapes()) {
        const qv::Texture& t = *shape.sprite->texture;
        auto png = target / (shape.name + ".png");
        if (!stbi_write_png(png.string().c_str(), t.width, t.height, 4, t.pixels.data(),
                            t.width * 4)) {
            std::fprintf(stderr, "ui_art: cannot write %s\n", png.c_str());
            return 1;
        }
        std::string json = SpriteJson(*shape.sprite);
        // The temporary stream closes at the end of the statement, so the JSON is flushed before
        // the loop goes on. Shapes without a border get no JSON file.
        if (shape.sprite->hasBorder())
            std::ofstream(target / (shape.name + ".sprite.json")) << json;
        if (check) {
            bool same = ReadFile(png) == ReadFile(dir / (shape.name + ".png"));
            // The JSON is compared from memory, with no need to read back the copy just written.
            if (shape.sprite->hasBorder())
                same = same && json == ReadFile(dir / (shape.name + ".sprite.json"));
            if (!same) {
                std::fprintf(stderr, "ui_art: %s is out of date; run ui_art %s\n",
                             shape.name.c_str(), dir.c_str());
                // Counting instead of returning lets one run name every stale shape.
                ++stale;
            }
        }
    }
    if (check) std::filesystem::remove_all(tmp);
    return stale ? 1 : 0;
}
