/*
 * Plain functions over their arguments that keep no state between calls. The combo is worked out
 * first by comboAfterCatch and then handed to catchPoints, which expects it to include the catch
 * being scored.
 */
#include "harvest/harvest_rules.hpp"

#include <algorithm>

namespace kelvorn::game::harvest {

std::optional<int> spawnSlot(int r, const std::array<bool, SOZAI_KOSUU_MAX>& busy) {
    if (r < 0 || r >= SOZAI_KOSUU_MAX) return std::nullopt;
    for (int i = r; i < SOZAI_KOSUU_MAX; ++i)
        if (!busy[static_cast<std::size_t>(i)]) return i;
    for (int i = r; i >= 0; --i)
        if (!busy[static_cast<std::size_t>(i)]) return i;
    return std::nullopt;
}

int comboAfterCatch(int stage, int combo) {
    return stage == RIPE_STAGE ? combo + 1 : 0;
}

double catchPoints(int stage, int combo) {
    if (stage < 0 || stage >= static_cast<int>(jukuPoint.size())) return 0;
    const double base = jukuPoint[static_cast<std::size_t>(stage)] * BASE_POINT;
    // The first ripe catch gives 3 * 0.5 = 1.5; the third in a row gives 1.5 + 0.5 * 2 = 2.5.
    return combo > 0 ? base + 0.5 * (combo - 1) : base;
}

bool crossesMouth(const Segment& s, const KagoBox& box) {
    // Past this test y is greater than prevY, so the division below cannot be by zero.
    if (!(s.prevY < box.top && s.y > box.top)) return false;
    const double crossX = s.prevX + (s.x - s.prevX) * (box.top - s.prevY) / (s.y - s.prevY);
    return crossX > box.left && crossX < box.right;
}

KirokuOutcome kirokuAfter(std::optional<double> stored, double sozaiCnt) {
    // A first harvest, even of nothing, becomes the record without counting
    // as a new one; equalling the record changes nothing.
    if (!stored.has_value() || !(*stored > 0)) return {true, false};
    if (*stored < sozaiCnt) return {true, true};
    return {false, false};
}

double stockAfter(double sozaiNokori, double grams, double max) {
    return std::clamp(sozaiNokori + grams, 0.0, max);
}

}  // namespace kelvorn::game::harvest
