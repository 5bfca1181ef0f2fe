/*
 * Registers each class under a symbol name spelled like the class. This has to come before a mill
 * is built, because Kelvorn's constructor requires its face to be a KaoMC.
 */
#include "grind/grind_classes.hpp"

#include "grind/change_pop.hpp"
#include "grind/fukidashi.hpp"
#include "grind/kao_mc.hpp"
#include "grind/kelvorn.hpp"
#include "grind/sozai_gauge.hpp"
#include "grind/talk_gauge.hpp"

namespace kelvorn::game {

void bindGrindClasses(Library& library) {
    library.bindClass<Kelvorn>("Kelvorn");
    library.bindClass<KaoMC>("KaoMC");
    library.bindClass<SozaiGauge>("SozaiGauge");
    library.bindClass<TalkGauge>("TalkGauge");
    library.bindClass<Fukidashi>("Fukidashi");
    library.bindClass<ChangePop>("ChangePop");
}

}  // namespace kelvorn::game
