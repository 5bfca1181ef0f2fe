// The few filters every sound kind is built from.
#pragma once

#include <algorithm>

#include "synth/dsp_math.hpp"
#include "synth/signal.hpp"

namespace kelvorn::synth {

// State-variable filter in trapezoidal form: stable while its cut-off is
// swept every few samples, which the sliding, grinding and voice sounds do.
class Svf {
  public:
    void tune(double hz, double q) {
        const double nyquistSafe = std::clamp(hz, 10.0, 0.45 * kSampleRate);
        const double g = tanPi(nyquistSafe / kSampleRate);
        k_ = 1.0 / std::max(q, 0.05);
        a1_ = 1.0 / (1.0 + g * (g + k_));
        a2_ = g * a1_;
        a3_ = g * a2_;
    }
    // Feeds one sample; read the outputs afterwards.
    void tick(double in) {
        const double v3 = in - ic2_;
        const double v1 = a1_ * ic1_ + a2_ * v3;
        const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
        ic1_ = 2.0 * v1 - ic1_;
        ic2_ = 2.0 * v2 - ic2_;
        in_ = in;
        band_ = v1;
        low_ = v2;
    }
    double low() const { return low_; }
    // Band-pass scaled to unit gain at its centre.
    double band() const { return band_ * k_; }
    double high() const { return in_ - k_ * band_ - low_; }

  private:
    double k_ = 1.0, a1_ = 0.0, a2_ = 0.0, a3_ = 0.0;
    double ic1_ = 0.0, ic2_ = 0.0;
    double in_ = 0.0, band_ = 0.0, low_ = 0.0;
};

class OnePoleLow {
  public:
    void tune(double hz) { a_ = 1.0 - expE(-2.0 * kPi * hz / kSampleRate); }
    double tick(double in) { return state_ += a_ * (in - state_); }

  private:
    double a_ = 1.0, state_ = 0.0;
};

// Removes the slow offset that noise and asymmetric pulses leave behind.
class DcBlocker {
  public:
    double tick(double in) {
        const double out = in - prevIn_ + 0.995 * prevOut_;
        prevIn_ = in;
        prevOut_ = out;
        return out;
    }

  private:
    double prevIn_ = 0.0, prevOut_ = 0.0;
};

}  // namespace kelvorn::synth
