// A colour transform: each channel is multiplied, then offset (0-255 scale).
#pragma once

namespace kelvorn {

struct ColorTint {
    double redMultiplier = 1, greenMultiplier = 1, blueMultiplier = 1;
    double redOffset = 0, greenOffset = 0, blueOffset = 0;

    bool isIdentity() const { return *this == ColorTint{}; }
    // Paints the object in `rgb` (0xRRGGBB) at `amount` (0 = untouched, 1 = solid colour).
    static ColorTint toward(unsigned rgb, double amount) {
        const double keep = 1 - amount;
        return {keep,
                keep,
                keep,
                ((rgb >> 16) & 0xff) * amount,
                ((rgb >> 8) & 0xff) * amount,
                (rgb & 0xff) * amount};
    }
    // The tint that applies `inner` first, then this.
    ColorTint operator*(const ColorTint& inner) const {
        return {redMultiplier * inner.redMultiplier,
                greenMultiplier * inner.greenMultiplier,
                blueMultiplier * inner.blueMultiplier,
                redMultiplier * inner.redOffset + redOffset,
                greenMultiplier * inner.greenOffset + greenOffset,
                blueMultiplier * inner.blueOffset + blueOffset};
    }
    friend bool operator==(const ColorTint&, const ColorTint&) = default;
};

}  // namespace kelvorn
