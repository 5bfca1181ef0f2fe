// What an art document may hold, checked before librsvg reads it. The art is
// drawn shapes, text, gradients, patterns, clip paths and reuses of its own
// elements; anything else librsvg would do for a document (filters, images,
// style sheets, masks, entities, references to other files or addresses)
// could read what art must never read or take minutes to draw, so it is
// refused. So is a document that would cost more than kMaxDrawingCost to
// draw, each reuse of an element counted anew: an element costs 1, a path
// or polygon of n numbers n^2 / 400 more (its outline is cut where it
// crosses itself), a dashed shape a tenth of its dashes more, and each
// character of text 1, or (size / 64)^2 in a font larger than 64.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kelvorn {

struct SvgScreening {
    // About two and a half times the game's costliest art (the Hegi soba
    // dish, about 5000; the mill is 1150), which draws in a few hundredths
    // of a second.
    static constexpr double kMaxDrawingCost = 12'000;

    std::string problem;                // empty when the document may be drawn
    std::vector<std::string_view> ids;  // of the elements, in document order
    double drawingCost = 0;
};

SvgScreening screenSvg(std::string_view text);

}  // namespace kelvorn
