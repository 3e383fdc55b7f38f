// The synthesis toolkit: oscillators hit their pitch, glides and envelopes reach their targets,
// filters pass and stop the right bands, and mastering sets the level without clicks.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "tools/sound_synth/envelope.h"
#include "tools/sound_synth/filter.h"
#include "tools/sound_synth/master.h"
#include "tools/sound_synth/oscillator.h"
#include "tools/sound_synth/voices.h"

namespace qv::synth {
namespace {

double Rms(const Signal& s, std::size_t from = 0) {
    double sum = 0.0;
    for (std::size_t i = from; i < s.size(); ++i)
        sum += s[i] * s[i];
    return std::sqrt(sum / static_cast<double>(s.size() - from));
}

int Crossings(const Signal& s) {
    int n = 0;
    for (std::size_t i = 1; i < s.size(); ++i)
        n += (s[i - 1] < 0) != (s[i] < 0);
    return n;
}

TEST(Oscillator, EveryWaveRunsAtItsPitchWithinRange) {
    for (Wave wave : {Wave::kSine, Wave::kSquare, Wave::kSaw, Wave::kTriangle}) {
        SCOPED_TRACE(static_cast<int>(wave));
        const Signal s = Tone(wave, 440.0, 1.0);
        EXPECT_EQ(s.size(), 44100u);
        EXPECT_NEAR(Crossings(s), 880, 3);
        for (double v : s)
            ASSERT_LE(std::abs(v), 1.2);  // polyBLEP overshoots only slightly
    }
}

TEST(Oscillator, NoiseIsSeededAndPitchedNoiseHoldsItsLevel) {
    EXPECT_EQ(Noise(0.1, 7), Noise(0.1, 7));
    EXPECT_NE(Noise(0.1, 7), Noise(0.1, 8));
    const Signal s = Noise(1.0, 3);
    EXPECT_NEAR(Rms(s), 1.0 / std::sqrt(3.0), 0.01);  // uniform in [-1, 1)

    // At 441 Hz the level changes every 100 samples.
    const Signal chip = Tone(Wave::kNoise, 441.0, 0.05);
    for (std::size_t i = 1; i < 100; ++i)
        ASSERT_EQ(chip[i], chip[0]);
    EXPECT_NE(chip[100], chip[99]);
}

TEST(Params, GlidesReachTheirEndsAndHold) {
    struct Case {
        GlideShape shape;
        double from, to, mid;
    };
    const Case cases[] = {
        {GlideShape::kLinear, 100, 300, 200},
        {GlideShape::kExponential, 100, 400, 200},  // an even sweep: the octave in the middle
        {GlideShape::kEaseOut, 0, 1, 0.75},
        {GlideShape::kExponential, 0, 1,
         0.5},  // a zero end cannot be a ratio: falls back to linear
    };
    for (const Case& c : cases) {
        const Param p = Glide(c.from, c.to, 2.0, c.shape, 1.0);
        EXPECT_DOUBLE_EQ(p.At(0.0), c.from);
        EXPECT_DOUBLE_EQ(p.At(1.0), c.from);
        EXPECT_NEAR(p.At(2.0), c.mid, 1e-9);
        EXPECT_NEAR(p.At(3.0), c.to, 1e-9);
        EXPECT_NEAR(p.At(10.0), c.to, 1e-9);
    }
}

TEST(Params, EnvelopesShapeTheNote) {
    const Param adsr = Envelope({0.1, 0.1, 0.5, 0.2}, 0.5);
    EXPECT_DOUBLE_EQ(adsr.At(0.0), 0.0);
    EXPECT_NEAR(adsr.At(0.1), 1.0, 1e-9);
    EXPECT_NEAR(adsr.At(0.3), 0.5, 1e-9);
    EXPECT_NEAR(adsr.At(0.6), 0.5 * 0.25, 1e-9);  // half-way through the release
    EXPECT_NEAR(adsr.At(0.7), 0.0, 1e-12);
    EXPECT_DOUBLE_EQ(adsr.At(0.8), 0.0);

    const Param strike = Strike(0.01, 0.1, 0.5);
    EXPECT_DOUBLE_EQ(strike.At(0.4), 0.0);
    EXPECT_NEAR(strike.At(0.51), 1.0, 1e-9);
    EXPECT_NEAR(strike.At(0.61), std::exp(-1.0), 1e-9);

    // A note lasts its hold plus release and fades to silence.
    const Signal note = Note(Wave::kSaw, 220.0, 0.2, {0.01, 0.05, 0.6, 0.1});
    EXPECT_EQ(note.size(), static_cast<std::size_t>(SampleCount(0.3)));
    EXPECT_LT(std::abs(note.back()), 1e-3);
}

TEST(Filters, PassTheirBandAndStopTheRest) {
    struct Case {
        const char* name;
        std::function<Signal&(Signal&)> filter;
        double pass_hz, stop_hz;
    };
    const Case cases[] = {
        {"low pass", [](Signal& s) -> Signal& { return LowPass(s, 500.0); }, 100, 8000},
        {"high pass", [](Signal& s) -> Signal& { return HighPass(s, 2000.0); }, 10000, 200},
        {"band pass", [](Signal& s) -> Signal& { return BandPassFilter(s, 1000.0, 4.0); }, 1000,
         4000},
        {"band pass below", [](Signal& s) -> Signal& { return BandPassFilter(s, 1000.0, 4.0); },
         1000, 250},
    };
    for (const Case& c : cases) {
        Signal pass = Tone(Wave::kSine, c.pass_hz, 0.5);
        Signal stop = Tone(Wave::kSine, c.stop_hz, 0.5);
        const double pass_gain = Rms(c.filter(pass), 4410) / std::sqrt(0.5);
        const double stop_gain = Rms(c.filter(stop), 4410) / std::sqrt(0.5);
        EXPECT_GT(pass_gain, 0.8) << c.name;
        EXPECT_LT(stop_gain, 0.3) << c.name;
    }
    // The band-pass gives unity at its centre even while resonant.
    Signal s = Tone(Wave::kSine, 1000.0, 0.5);
    EXPECT_NEAR(Rms(BandPassFilter(s, 1000.0, 10.0), 11025) / std::sqrt(0.5), 1.0, 0.02);
}

TEST(Mastering, NormalisesToMinusOneDbfsWithSilentEdges) {
    Signal s = Tone(Wave::kSquare, 300.0, 0.3);
    Apply(s, 0.2);
    s.push_back(0.25);  // a lone peak, away from the fades
    s.insert(s.end(), 4410, 0.1);
    const auto out = Master(s);
    ASSERT_EQ(out.size(), s.size());
    int peak = 0;
    for (auto v : out)
        peak = std::max(peak, std::abs(static_cast<int>(v)));
    EXPECT_NEAR(20.0 * std::log10(peak / 32767.0), kPeakDbfs, 0.01);
    EXPECT_EQ(out.front(), 0);
    EXPECT_EQ(out.back(), 0);  // the constant 0.1 tail is faded, never cut
    EXPECT_LT(std::abs(out[out.size() - 2]), 50);
}

TEST(Mastering, SilenceStaysSilent) {
    const auto out = Master(Silence(0.1));
    for (auto v : out)
        ASSERT_EQ(v, 0);
    EXPECT_TRUE(Master(Signal{}).empty());
}

}  // namespace
}  // namespace qv::synth
