#include "harvest/harvest_classes.hpp"

#include "grind/sozai_gauge.hpp"
#include "harvest/game_over_pop.hpp"
#include "harvest/kago.hpp"
#include "shell/shell_clips.hpp"

namespace kelvorn::game {

namespace {

template <class T>
void bind(Library& library, const char* symbol) {
    library.bindClass(symbol,
                      [](Library& l, const Symbol& s) { return std::make_shared<T>(l, s); });
}

}  // namespace

void bindHarvestClasses(Library& library) {
    bind<Kago>(library, "Kago");
    bind<SozaiGauge>(library, "SozaiGauge");
    bind<GameOverPop>(library, "GameOverPop");
    bind<SelfHidingClip>(library, "HarvestTipsBar");
}

}  // namespace kelvorn::game
