// The figures of a simulation as the tool prints them.
#pragma once

#include <iosfwd>
#include <string>

#include "simulation.hpp"

namespace kelvorn::odds {

inline constexpr int kFlourPerDraw = 200;  // grams one kneading costs

// `from` says where the starting collection came from ("a fresh book", "the
// save in DIR").
void printReport(const Simulation& s, const Collection& start, const std::string& from,
                 std::uint32_t seed, std::ostream& out);

}  // namespace kelvorn::odds
