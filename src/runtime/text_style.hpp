// How a text field draws its text.
#pragma once

#include <string>

namespace kelvorn {

enum class TextAlign { Left, Center, Right };

struct TextStyle {
    std::string font = "Noto Sans CJK JP";
    double size = 24;
    unsigned color = 0x000000;  // 0xRRGGBB
    TextAlign align = TextAlign::Left;
    double width = 0;  // box width for alignment and wrapping; 0 = as wide as the text
    bool bold = false;
    double lineSpacing = 0;  // extra space between lines, design units
    friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

}  // namespace kelvorn
