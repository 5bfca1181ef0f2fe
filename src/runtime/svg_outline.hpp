// Upper bounds of how long the outline of a shape is, read from its
// attributes, for the cost of drawing its dashes.
#pragma once

#include <string_view>

namespace kelvorn {

struct OutlineBound {
    double length = 0;  // in the shape's own units
    // Whether all of the text was read; a shape is drawn up to a fault in
    // its data, and `length` is of what comes before it.
    bool whole = true;
};

// Path data (the "d" of a path): the lengths of its segments' control
// polygons, an arc's as the circumference of its larger radius or chord.
OutlineBound pathOutline(std::string_view d);

// The "points" of a polyline or polygon, closed or not.
OutlineBound pointsOutline(std::string_view points, bool closed);

}  // namespace kelvorn
