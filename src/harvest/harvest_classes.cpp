/*
 * Ties four library symbols to C++ classes; the tips bar uses the shared SelfHidingClip instead of
 * a class of its own.
 */
#include "harvest/harvest_classes.hpp"

#include "grind/sozai_gauge.hpp"
#include "harvest/game_over_pop.hpp"
#include "harvest/kago.hpp"
#include "shell/shell_clips.hpp"

namespace kelvorn::game {

void bindHarvestClasses(Library& library) {
    library.bindClass<Kago>("Kago");
    library.bindClass<SozaiGauge>("SozaiGauge");
    library.bindClass<GameOverPop>("GameOverPop");
    library.bindClass<SelfHidingClip>("HarvestTipsBar");
}

}  // namespace kelvorn::game
