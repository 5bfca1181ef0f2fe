// Sizes given on a command line as WxH, e.g. 1080x1920.
#pragma once

#include <optional>
#include <regex>
#include <string>
#include <utility>

namespace kelvorn {

inline std::optional<std::pair<int, int>> parseSizeOption(const std::string& text) {
    static const std::regex size(R"((\d{1,5})x(\d{1,5}))");
    std::smatch m;
    if (!std::regex_match(text, m, size)) return std::nullopt;
    const int w = std::stoi(m[1]), h = std::stoi(m[2]);
    if (w < 1 || h < 1) return std::nullopt;
    return std::make_pair(w, h);
}

}  // namespace kelvorn
