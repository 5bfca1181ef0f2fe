#include "runtime/debug_log.hpp"

#include <spdlog/spdlog.h>

namespace kelvorn {
namespace {

// Bounded so a long run that nobody reads cannot grow without end.
constexpr std::size_t kMaxKeptLines = 10000;

std::vector<std::string>& buffer() {
    static std::vector<std::string> lines;
    return lines;
}

}  // namespace

void debugLog(std::string_view line) {
    auto& lines = buffer();
    if (lines.size() >= kMaxKeptLines) lines.erase(lines.begin());
    lines.emplace_back(line);
    spdlog::debug("{}", line);
}

std::vector<std::string> takeDebugLog() {
    std::vector<std::string> taken;
    taken.swap(buffer());
    return taken;
}

}  // namespace kelvorn
