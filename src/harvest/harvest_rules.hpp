// The harvest's rules that need no display: where a new nut grows, what a
// catch is worth, whether a fall crossed the basket's mouth, and whether a
// harvest becomes the record. The scene and the result popup apply them.
#pragma once

#include <array>
#include <optional>

namespace kelvorn::game::harvest {

inline constexpr int SOZAI_KOSUU_MAX = 8;
inline constexpr double BASE_POINT = 0.5;
// Points by ripeness stage 0..4; stage 2 is ripe, stage 0 never scores.
inline constexpr std::array<int, 5> jukuPoint = {0, 2, 3, 2, 1};
inline constexpr int RIPE_STAGE = 2;

// The slot a spawn attempt fills, drawing r: the first free one of r..7,
// else of r..0; nothing when every slot is busy.
std::optional<int> spawnSlot(int r, const std::array<bool, SOZAI_KOSUU_MAX>& busy);

// Grams for a catch of stage s with the combo as it stands after the catch.
double catchPoints(int stage, int combo);

// The combo after a catch of stage s: ripe nuts in a row count up, any other
// catch breaks the run.
int comboAfterCatch(int stage, int combo);

// The basket's mouth: the top line from left to right, exclusive.
struct KagoBox {
    int top = 0, left = 0, right = 0;
};
struct Segment {
    double prevX, prevY, x, y;
};
// Whether the step crossed the top line downward, strictly inside the rims.
bool crossesMouth(const Segment& step, const KagoBox& box);

// What a finished harvest does to the stored record.
struct KirokuOutcome {
    bool store;    // write the harvest as the record
    bool koushin;  // it beat an earlier positive record
};
// `stored` is the record as read: nothing when absent, empty or not positive.
KirokuOutcome kirokuAfter(std::optional<double> stored, double sozaiCnt);

// The stock after a harvest is added, within 0..max.
double stockAfter(double sozaiNokori, double grams, double max);

}  // namespace kelvorn::game::harvest
