#include "common/my_util.hpp"

#include <cmath>
#include <random>

namespace kelvorn::game {

namespace {

std::mt19937& generator() {
    static std::mt19937 engine(1);
    return engine;
}

}  // namespace

double MyUtil::random() {
    // 32 random bits scaled by 2^-32: the same numbers on every platform,
    // unlike the standard distributions.
    return static_cast<double>(generator()()) / 4294967296.0;
}

int MyUtil::xGetRandom(double nMin, double nMax) {
    const double low = std::trunc(nMin);
    const double high = std::trunc(nMax);
    return static_cast<int>(std::floor(random() * (high - low + 1)) + low);
}

void MyUtil::seed(std::uint32_t seed) {
    generator().seed(seed);
}

}  // namespace kelvorn::game
