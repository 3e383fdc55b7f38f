#pragma once
// Simple filters: one-pole low and high pass for tone shaping, and a resonant band-pass
// (state-variable) for picking bands out of noise. Cutoffs are Params so they can sweep.
#include "tools/sound_synth/signal.h"

namespace qv::synth {

class OnePoleLowPass {
public:
    double Process(double x, double cutoff_hz);

private:
    double y_ = 0.0;
};

class OnePoleHighPass {
public:
    double Process(double x, double cutoff_hz);

private:
    OnePoleLowPass low_;
};

/// Band-pass with unity gain at its centre; higher `q` rings longer and narrower.
class BandPass {
public:
    double Process(double x, double center_hz, double q);

private:
    double ic1_ = 0.0;
    double ic2_ = 0.0;
};

Signal& LowPass(Signal& signal, const Param& cutoff_hz);
Signal& HighPass(Signal& signal, const Param& cutoff_hz);
Signal& BandPassFilter(Signal& signal, const Param& center_hz, double q);

}  // namespace qv::synth
