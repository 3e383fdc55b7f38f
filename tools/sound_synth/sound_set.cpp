/*
 * Turns recipes into WAV bytes, then either writes them out or compares them with files on disk.
 * Both paths go through RenderWav, and the comparison is byte for byte, so a recipe must render
 * identically on each run or its file counts as stale.
 */
#include "tools/sound_synth/sound_set.h"

#include <fstream>
#include <iterator>

#include "tools/sound_synth/wav.h"

namespace qv::synth {
namespace {

std::filesystem::path FileFor(const std::filesystem::path& dir, const SoundRecipe& recipe) {
    return dir / (std::string(recipe.name) + ".wav");
}

}  // namespace

std::vector<std::uint8_t> RenderWav(const SoundRecipe& recipe) {
    const auto samples = Master(recipe.render(), recipe.mastering);
    return EncodeWav(samples, kSampleRate);
}

std::vector<std::string> WriteSounds(const std::filesystem::path& dir,
                                     std::span<const SoundRecipe> sounds) {
    std::vector<std::string> failed;
    std::error_code ec;
    // The error code keeps this call from throwing; if the directory cannot be made, the files in
    // it fail to open and their names land in the result.
    std::filesystem::create_directories(dir, ec);
    for (const SoundRecipe& recipe : sounds) {
        const auto bytes = RenderWav(recipe);
        std::ofstream out(FileFor(dir, recipe), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        if (!out) failed.emplace_back(recipe.name);
    }
    return failed;
}

std::vector<std::string> StaleSounds(const std::filesystem::path& dir,
                                     std::span<const SoundRecipe> sounds) {
    std::vector<std::string> stale;
    for (const SoundRecipe& recipe : sounds) {
        std::ifstream in(FileFor(dir, recipe), std::ios::binary);
        const std::vector<std::uint8_t> on_disk{std::istreambuf_iterator<char>(in), {}};
        // A file that did not open is stale at once, and the short circuit spares its render.
        if (!in.is_open() || on_disk != RenderWav(recipe)) stale.emplace_back(recipe.name);
    }
    return stale;
}

}  // namespace qv::synth
