// Sample buffers and the finishing steps every rendered sound goes through.
#pragma once

#include <cstdint>
#include <vector>

namespace kelvorn::synth {

// Every file is mono 16-bit at this rate: plenty for a phone speaker and
// half the size of CD rate.
constexpr int kSampleRate = 22050;

inline std::int64_t secondsToSamples(double seconds) {
    return static_cast<std::int64_t>(seconds * kSampleRate + 0.5);
}

// A mixing surface. A looping canvas wraps writes past its end back to its
// start, so a note ringing over the loop point is heard at the beginning
// exactly as it would be on the next pass.
class Canvas {
  public:
    Canvas(std::int64_t length, bool wraps)
        : samples_(static_cast<std::size_t>(length)), wraps_(wraps) {}
    void add(std::int64_t index, double value) {
        const auto size = static_cast<std::int64_t>(samples_.size());
        if (wraps_) {
            index %= size;
            if (index < 0) index += size;
        } else if (index < 0 || index >= size) {
            return;
        }
        samples_[static_cast<std::size_t>(index)] += value;
    }
    std::int64_t length() const { return static_cast<std::int64_t>(samples_.size()); }
    bool wraps() const { return wraps_; }
    const std::vector<double>& samples() const { return samples_; }
    std::vector<double> take() { return std::move(samples_); }

  private:
    std::vector<double> samples_;
    bool wraps_;
};

// Runs a stateful per-sample step over `samples` in place. A looping
// sound is run through twice and the second pass kept, so every filter
// enters the loop's start in the state the loop's end leaves it in.
template <typename Step>
void processInPlace(std::vector<double>& samples, bool loops, Step&& step) {
    if (loops)
        for (const double s : samples) static_cast<void>(step(s));
    for (double& s : samples) s = step(s);
}

// Scales so the loudest sample reaches `peak` (0..1). Silence stays silent.
void normalizePeak(std::vector<double>& samples, double peak);

// For one-shot sounds: drops the tail once it is 60 dB under the peak and
// closes the end with a short fade, so a sound never stops on a non-zero
// sample.
void finishOneShot(std::vector<double>& samples);

// Rounds to 16-bit with clamping at full scale.
std::vector<std::int16_t> toPcm16(const std::vector<double>& samples);

}  // namespace kelvorn::synth
