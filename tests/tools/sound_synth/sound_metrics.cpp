/*
 * Reduces 16-bit sample data to numbers, either through its spectrum or straight from the samples.
 * The spectral measures share one path: a stretch is windowed, zero-padded and transformed, bin
 * numbers become Hz, and the caller takes the strongest bin, the weighted mean or octave sums.
 * Peak level, loudness slices and sign changes skip the transform. Times and frequencies assume
 * 44100 samples per second, and nothing is kept between calls.
 */
#include "tests/tools/sound_synth/sound_metrics.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace qv::synth::testing {
namespace {

constexpr double kRate = 44100.0;

// Works in place and needs a power-of-two size, which Power ensures by doubling from 8192.
void Fft(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    // Puts the input in bit-reversed order: for n = 8, j runs 4, 2, 6, 1, 5, 3, 7. Swapping only
    // when i < j keeps a pair from being swapped back.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const double angle = -2.0 * std::numbers::pi / static_cast<double>(len);
        const std::complex<double> step(std::cos(angle), std::sin(angle));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> w(1.0);
            for (std::size_t k = 0; k < len / 2; ++k) {
                const auto u = a[i + k];
                const auto v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= step;
            }
        }
    }
}

// Power spectrum of a Hann-windowed stretch, zero-padded to at least 8192 points.
std::vector<double> Power(const Samples& samples, std::size_t from, std::size_t to) {
    to = std::min(to, samples.size());
    const std::size_t len = to > from ? to - from : 0;
    std::size_t n = 8192;
    while (n < len)
        n <<= 1;
    std::vector<std::complex<double>> a(n);
    for (std::size_t i = 0; i < len; ++i) {
        const double w =
            0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / static_cast<double>(len));
        a[i] = w * samples[from + i] / 32768.0;
    }
    Fft(a);
    // Real input gives a mirrored spectrum, so the lower half holds all the information.
    std::vector<double> power(n / 2);
    for (std::size_t i = 0; i < power.size(); ++i)
        power[i] = std::norm(a[i]);
    return power;
}

double BinHz(std::size_t bin, std::size_t half) {
    return bin * kRate / (2.0 * half);
}

}  // namespace

double PeakDbfs(const Samples& samples) {
    int peak = 0;
    for (auto s : samples)
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    return 20.0 * std::log10(peak / 32767.0);
}

double DominantHz(const Samples& samples, double from_s, double to_s) {
    const auto power = Power(samples, static_cast<std::size_t>(from_s * kRate),
                             static_cast<std::size_t>(to_s * kRate));
    // Bin 0 is the constant offset, not a pitch, so the search starts at bin 1.
    const auto best = std::max_element(power.begin() + 1, power.end()) - power.begin();
    return BinHz(best, power.size());
}

double CentroidHz(const Samples& samples) {
    const auto power = Power(samples, 0, samples.size());
    double sum = 0.0, weighted = 0.0;
    for (std::size_t i = 0; i < power.size(); ++i) {
        sum += power[i];
        weighted += power[i] * BinHz(i, power.size());
    }
    return weighted / sum;
}

std::vector<double> OctaveProfile(const Samples& samples) {
    const auto power = Power(samples, 0, samples.size());
    std::vector<double> bands(10, 0.0);  // 20 Hz .. 20 kHz
    double total = 0.0;
    for (std::size_t i = 1; i < power.size(); ++i) {
        const double hz = BinHz(i, power.size());
        if (hz < 20.0) continue;
        // 440 Hz gives log2(22) = 4.46, so band 4 (320 to 640 Hz). The cap puts 20480 Hz and above
        // into the last band.
        const auto band = std::min<std::size_t>(9, static_cast<std::size_t>(std::log2(hz / 20.0)));
        bands[band] += power[i];
        total += power[i];
    }
    for (double& b : bands)
        b /= total;
    return bands;
}

std::vector<double> LoudnessContour(const Samples& samples, int slices) {
    std::vector<double> rms(slices, 0.0);
    for (int k = 0; k < slices; ++k) {
        // Multiplying before dividing makes the slices meet without gaps: 10 samples in 4 slices
        // split at 0, 2, 5, 7 and 10.
        const std::size_t from = samples.size() * k / slices;
        const std::size_t to = samples.size() * (k + 1) / slices;
        double sum = 0.0;
        for (std::size_t i = from; i < to; ++i)
            sum += double(samples[i]) * samples[i];
        rms[k] = std::sqrt(sum / std::max<std::size_t>(1, to - from));
    }
    const double loudest = *std::max_element(rms.begin(), rms.end());
    for (double& r : rms)
        r /= loudest;
    return rms;
}

double ZeroCrossingRate(const Samples& samples) {
    int crossings = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        // Zero counts as positive, so 5, 0, -5 is one crossing, not two.
        if ((samples[i - 1] < 0) != (samples[i] < 0)) ++crossings;
    }
    return crossings * kRate / static_cast<double>(samples.size());
}

double Similarity(const std::vector<double>& a, const std::vector<double>& b) {
    double ab = 0.0, aa = 0.0, bb = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        ab += a[i] * b[i];
        aa += a[i] * a[i];
        bb += b[i] * b[i];
    }
    return ab / std::sqrt(aa * bb);
}

}  // namespace qv::synth::testing
