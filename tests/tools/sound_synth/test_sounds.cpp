// The 22 game sounds: each one's length, level and clean edges, that no two sound alike, that
// their pitch moves the way the game means it to, and that the committed files match the recipes.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "tests/tools/sound_synth/sound_metrics.h"
#include "tools/sound_synth/recipes.h"
#include "tools/sound_synth/sound_set.h"
#include "tools/sound_synth/wav.h"
#include "source_paths.h"

namespace qv::synth {
namespace {

using testing::Samples;

struct Rendered {
    Signal raw;      // straight from the recipe, before mastering
    Samples master;  // what ships
};

// Rendering every sound takes a moment under the sanitizers: do it once per run.
const Rendered& Render(const SoundRecipe& recipe) {
    // The key is only a view, so the characters of a recipe's name must outlive the cache. Map
    // entries stay put when others are added, which keeps the references returned earlier valid.
    static std::map<std::string_view, Rendered> cache;
    auto it = cache.find(recipe.name);
    if (it == cache.end()) {
        Rendered r;
        r.raw = recipe.render();
        r.master = Master(r.raw, recipe.mastering);
        it = cache.emplace(recipe.name, std::move(r)).first;
    }
    return it->second;
}

const Samples& Shipped(std::string_view name) {
    const SoundRecipe* recipe = FindSound(name);
    EXPECT_NE(recipe, nullptr) << name;
    // EXPECT_NE records the failure but carries on, so an unknown name still needs something to
    // return. Being static, the empty sound can be handed out by reference.
    static const Samples none;
    return recipe ? Render(*recipe).master : none;
}

double Seconds(const Samples& s) {
    return s.size() / double(kSampleRate);
}

const std::filesystem::path kCommitted =
    std::filesystem::path(QV_SOURCE_ASSETS_DIR) / "Resources/Sounds";

// A file that cannot be opened gives an empty vector, which ParseWav then rejects with an error
// instead of the test crashing.
std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Every sound with the length the game expects of it (seconds).
struct LengthRow {
    std::string_view name;
    double min_s, max_s;
};
// This table also serves as the list of names the game plays: a sound added or removed in the
// recipes needs its row changed here too.
const LengthRow kLengths[] = {
    {"Crowd", 2.0, 2.5},      {"block", 0.15, 0.5},     {"bubble", 0.08, 0.3},
    {"collect", 0.2, 0.6},    {"collect-02", 0.1, 0.4}, {"collect-03", 0.05, 0.15},
    {"collect-04", 0.5, 1.2}, {"diamond", 0.05, 0.12},  {"dingdong", 0.8, 1.6},
    {"explosion", 0.8, 1.8},  {"firework", 1.0, 2.0},   {"hit-03", 0.15, 0.5},
    {"hit-06", 0.05, 0.15},   {"jump-02", 0.15, 0.5},   {"levelup", 0.7, 1.5},
    {"lose", 1.0, 2.0},       {"punch", 0.15, 0.5},     {"spring", 0.3, 0.8},
    {"tearing", 0.25, 0.7},   {"win", 1.3, 1.7},        {"win-01", 0.4, 1.0},
    {"win-02", 1.2, 2.5},
};

TEST(GameSounds, EveryNameTheGamePlaysHasARecipe) {
    for (const LengthRow& row : kLengths)
        EXPECT_NE(FindSound(row.name), nullptr) << row.name;
    // The other direction: a recipe without a row in the table fails as well, so the two lists
    // must hold the same names.
    for (const SoundRecipe& recipe : AllSounds()) {
        const bool listed =
            std::any_of(std::begin(kLengths), std::end(kLengths),
                        [&](const LengthRow& row) { return row.name == recipe.name; });
        EXPECT_TRUE(listed) << recipe.name << " is not a sound the game plays";
    }
    EXPECT_EQ(FindSound("collect-05"), nullptr);
}

TEST(GameSounds, LengthLevelAndEdgesAreClean) {
    for (const LengthRow& row : kLengths) {
        SCOPED_TRACE(std::string(row.name));
        const SoundRecipe* recipe = FindSound(row.name);
        ASSERT_NE(recipe, nullptr);
        const Rendered& r = Render(*recipe);
        // Checked on the raw signal because 16-bit samples cannot hold a NaN or infinity, so a
        // broken recipe would no longer show after mastering.
        for (double s : r.raw)
            ASSERT_TRUE(std::isfinite(s)) << "the recipe made a NaN or infinity";

        const Samples& s = r.master;
        EXPECT_GE(Seconds(s), row.min_s);
        EXPECT_LE(Seconds(s), row.max_s);
        EXPECT_NEAR(testing::PeakDbfs(s), kPeakDbfs, 0.05);

        // Not just a click: loud for a real share of its length.
        const auto contour = testing::LoudnessContour(s);
        // The contour has 16 slices relative to the loudest. A short click fills one slice, or two
        // if it straddles a border, so three is the least that passes. Silence divides zero by
        // zero, and NaN is not above 0.1, so it counts no slices.
        const auto loud =
            std::count_if(contour.begin(), contour.end(), [](double v) { return v > 0.1; });
        EXPECT_GE(loud, 3) << "silent or only a click";

        // Starts and ends at rest so playback never clicks.
        ASSERT_GE(s.size(), 8u);
        EXPECT_EQ(s.front(), 0);
        EXPECT_EQ(s.back(), 0);
        // The limit of 330 is about 1% of full scale. At least eight samples are required above,
        // so the four at each end exist and do not overlap.
        for (int i = 0; i < 4; ++i) {
            EXPECT_LT(std::abs(s[i]), 330) << "sample " << i;
            EXPECT_LT(std::abs(s[s.size() - 1 - i]), 330) << "sample " << i << " from the end";
        }
    }
}

TEST(GameSounds, NoTwoSoundAlike) {
    struct Features {
        std::string_view name;
        double seconds, zcr;
        std::vector<double> spectrum, contour;
    };
    // Measured once per sound up front, so the pair loop below only compares numbers.
    std::vector<Features> all;
    for (const SoundRecipe& recipe : AllSounds()) {
        const Samples& s = Render(recipe).master;
        all.push_back({recipe.name, Seconds(s), testing::ZeroCrossingRate(s),
                       testing::OctaveProfile(s), testing::LoudnessContour(s)});
    }
    for (std::size_t i = 0; i < all.size(); ++i) {
        // Starting at i + 1 compares each pair once and no sound with itself.
        for (std::size_t j = i + 1; j < all.size(); ++j) {
            const Features& a = all[i];
            const Features& b = all[j];
            // Lengths of 1.0 s and 1.1 s give a ratio of 0.91 and count as the same; 1.0 s and 1.2
            // s give 0.83 and do not.
            const bool same_length = std::abs(a.seconds / b.seconds - 1.0) < 0.15;
            const bool same_grain = std::abs(a.zcr / b.zcr - 1.0) < 0.15;
            const bool same_colour = testing::Similarity(a.spectrum, b.spectrum) > 0.97;
            const bool same_shape = testing::Similarity(a.contour, b.contour) > 0.97;
            // Two sounds may share up to three of these traits; only a match in all four is a
            // failure.
            EXPECT_FALSE(same_length && same_grain && same_colour && same_shape)
                << a.name << " and " << b.name << " are near-identical";
        }
    }
}

// Listening by numbers: where each sound's pitch goes.
TEST(GameSounds, PitchMovesTheIntendedWay) {
    struct Row {
        std::string_view name;
        double early_from, early_to, late_from, late_to;  // seconds
        double min_ratio, max_ratio;                      // late pitch / early pitch
    };
    // Bounds sit around the musical interval: E5 to C5 is about 659 to 523 Hz, a ratio of 0.79,
    // inside 0.76 to 0.82. No row's range includes 1, so a pitch that stays put fails everywhere.
    const Row rows[] = {
        {"bubble", 0.0, 0.03, 0.09, 0.14, 2.0, 5.0},     // pops upward
        {"jump-02", 0.0, 0.06, 0.16, 0.22, 1.8, 4.0},    // boing-up
        {"collect", 0.0, 0.07, 0.1, 0.3, 1.25, 1.45},    // B5 then E6: a fourth up
        {"dingdong", 0.02, 0.3, 0.5, 1.0, 0.76, 0.82},   // E5 down to C5
        {"levelup", 0.0, 0.06, 0.3, 0.7, 1.8, 2.2},      // C5 up to the C6 chord
        {"lose", 0.0, 0.25, 0.95, 1.4, 0.7, 0.9},        // sad slide down
        {"win-02", 0.0, 0.1, 0.7, 0.9, 3.0, 6.0},        // the glissando climbs two octaves
        {"firework", 0.05, 0.15, 0.45, 0.55, 1.8, 3.0},  // the launch whistle rises
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.name));
        const Samples& s = Shipped(row.name);
        // Both windows are measured the same way and only their ratio is judged, so transposing a
        // whole sound does not break this test.
        const double early = testing::DominantHz(s, row.early_from, row.early_to);
        const double late = testing::DominantHz(s, row.late_from, row.late_to);
        EXPECT_GE(late / early, row.min_ratio) << early << " Hz -> " << late << " Hz";
        EXPECT_LE(late / early, row.max_ratio) << early << " Hz -> " << late << " Hz";
    }
}

TEST(GameSounds, BrightnessMatchesTheSound) {
    struct Row {
        std::string_view name;
        double min_hz, max_hz;  // spectral centroid
    };
    const Row rows[] = {
        {"explosion", 0, 800},  // a low boom, not a hiss
        {"punch", 0, 800},          {"block", 0, 1200},
        {"diamond", 2400, 6000},  // a tiny, high ping
        {"collect-04", 1000, 5000}, {"tearing", 1500, 6000},
    };
    for (const Row& row : rows) {
        const double centroid = testing::CentroidHz(Shipped(row.name));
        EXPECT_GE(centroid, row.min_hz) << row.name;
        EXPECT_LE(centroid, row.max_hz) << row.name;
    }
    // A stretch of 0.05 s is padded to 8192 points, which puts the bins 5.4 Hz apart, so the
    // tolerance of 20 Hz is a little under four bins.
    EXPECT_NEAR(testing::DominantHz(Shipped("diamond"), 0.0, 0.05), NoteHz(100), 20.0);
}

TEST(GameSounds, CommittedFilesAreValidWavs) {
    for (const SoundRecipe& recipe : AllSounds()) {
        SCOPED_TRACE(std::string(recipe.name));
        std::string error;
        const auto wav =
            ParseWav(ReadFile(kCommitted / (std::string(recipe.name) + ".wav")), &error);
        // Must stop here on failure, since the lines below read through the parsed result.
        ASSERT_TRUE(wav) << error;
        EXPECT_EQ(wav->sample_rate, 44100);
        EXPECT_EQ(wav->channels, 1);
        EXPECT_EQ(wav->bits_per_sample, 16);
        // Compares sample for sample with no tolerance, so rendering has to be repeatable, and a
        // change to a recipe or to mastering needs the files written again.
        EXPECT_EQ(wav->samples, Render(recipe).master);
    }
}

TEST(GameSounds, CommittedFilesMatchTheRecipes) {
    // StaleSounds returns the names that differ, so a failure prints which sounds to regenerate.
    EXPECT_EQ(StaleSounds(kCommitted), std::vector<std::string>{})
        << "run: sound_synth assets/Resources/Sounds";
}

TEST(GameSounds, CheckNamesMissingAndChangedFiles) {
    const auto dir = std::filesystem::path(::testing::TempDir()) / "qv_sound_synth_check";
    // Clears what an earlier run may have left behind if it stopped before its own cleanup.
    std::filesystem::remove_all(dir);
    std::vector<SoundRecipe> few;
    // Dereferenced without a check: these three names have rows in kLengths, and the first test
    // requires a recipe for each row.
    for (auto name : {"diamond", "hit-06", "collect-03"})
        few.push_back(*FindSound(name));

    ASSERT_EQ(WriteSounds(dir, few), std::vector<std::string>{});
    EXPECT_EQ(StaleSounds(dir, few), std::vector<std::string>{});

    std::filesystem::remove(dir / "hit-06.wav");
    auto bytes = ReadFile(dir / "collect-03.wav");
    // Byte 100 lies past the 44-byte header, in the low byte of sample 28 ((100 - 44) / 2), so the
    // file is still a valid WAV and only its content differs.
    bytes[100] ^= 1;  // one bit of one sample
    // The temporary stream closes at the end of this statement, so the changed bytes are on file
    // before StaleSounds reads them.
    std::ofstream(dir / "collect-03.wav", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    // Names are expected in the order of `few`, and the untouched diamond must not appear.
    EXPECT_EQ(StaleSounds(dir, few), (std::vector<std::string>{"hit-06", "collect-03"}));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace qv::synth
