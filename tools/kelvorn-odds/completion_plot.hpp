// The plot of a simulation: the mean completion of the book, and the share
// of books completed, against the number of draws.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "simulation.hpp"

namespace kelvorn::odds {

// Writes a PNG; returns why it could not, or nothing. Needs a completed
// book to plot.
std::optional<std::string> writeCompletionPlot(const Simulation& s, const std::string& caption,
                                               const std::filesystem::path& file);

}  // namespace kelvorn::odds
