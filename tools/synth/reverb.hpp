// A small room: four damped feedback combs into two all-passes.
#pragma once

#include <array>
#include <vector>

namespace kelvorn::synth {

class Reverb {
  public:
    // `size` 0..1 sets how long the room rings; `damp` 0..1 how dark it gets.
    Reverb(double size, double damp);
    double tick(double in);

  private:
    struct Comb {
        std::vector<double> line;
        std::size_t pos = 0;
        double filtered = 0.0;
    };
    struct AllPass {
        std::vector<double> line;
        std::size_t pos = 0;
    };
    std::array<Comb, 4> combs_;
    std::array<AllPass, 2> allPasses_;
    double feedback_;
    double damp_;
};

// Adds the room to `samples`. A looping sound goes through the room twice
// and keeps the second pass: its tail then rings into its own start, as it
// does when the game repeats it.
void applyReverb(std::vector<double>& samples, double wet, bool loops);

}  // namespace kelvorn::synth
