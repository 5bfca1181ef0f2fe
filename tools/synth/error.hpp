// Errors in the synthesizer's input, always pointing at file and line.
#pragma once

#include <stdexcept>
#include <string>

namespace kelvorn::synth {

class SynthError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Throws "file:line: what" so an editor can jump to the offending line.
[[noreturn]] inline void failAt(const std::string& file, int line, const std::string& what) {
    throw SynthError(file + ":" + std::to_string(line) + ": " + what);
}

}  // namespace kelvorn::synth
