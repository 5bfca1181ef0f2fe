// Shared pieces for the runtime tests: a clock moved by hand and a library
// built from symbol text.
#pragma once

#include <string>

#include "runtime/library.hpp"
#include "runtime/platform/clock.hpp"

namespace kelvorn::testing {

class ManualClock : public platform::Clock {
  public:
    double nowMs() const override { return ms; }
    std::int64_t unixSeconds() const override { return 1'800'000'000; }
    double ms = 0;
};

inline std::string fixtureArt() {
    return std::string(KELVORN_TEST_FIXTURES) + "/art";
}

inline Library libraryFrom(const std::string& symbolText) {
    SymbolLibrary symbols;
    symbols.parse(symbolText, "test.clip", fixtureArt());
    symbols.link();
    return Library(std::move(symbols), fixtureArt());
}

}  // namespace kelvorn::testing
