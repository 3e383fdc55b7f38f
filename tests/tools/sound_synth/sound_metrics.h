#pragma once
// Measurements the sound tests make on 16-bit sample data: levels, pitch, spectral and loudness
// profiles, so "pleasant and distinct" can be checked by numbers.
#include <cstdint>
#include <vector>

namespace qv::synth::testing {

using Samples = std::vector<std::int16_t>;

double PeakDbfs(const Samples& samples);
/// Frequency of the strongest spectral peak between `from_s` and `to_s`.
double DominantHz(const Samples& samples, double from_s, double to_s);
/// Spectral centroid (Hz) of the whole sound: its brightness.
double CentroidHz(const Samples& samples);
/// Share of the energy in each octave band from 20 Hz up (sums to 1).
std::vector<double> OctaveProfile(const Samples& samples);
/// RMS in equal time slices, relative to the loudest slice.
std::vector<double> LoudnessContour(const Samples& samples, int slices = 16);
/// Sign changes per second.
double ZeroCrossingRate(const Samples& samples);
/// Cosine similarity of two equally long profiles (1 = same shape).
double Similarity(const std::vector<double>& a, const std::vector<double>& b);

}  // namespace qv::synth::testing
