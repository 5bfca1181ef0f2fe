#include "grind/grind_classes.hpp"

#include "grind/change_pop.hpp"
#include "grind/fukidashi.hpp"
#include "grind/kao_mc.hpp"
#include "grind/kelvorn.hpp"
#include "grind/sozai_gauge.hpp"
#include "grind/talk_gauge.hpp"

namespace kelvorn::game {

namespace {

template <class T>
void bind(Library& library, const char* symbol) {
    library.bindClass(symbol,
                      [](Library& l, const Symbol& s) { return std::make_shared<T>(l, s); });
}

}  // namespace

void bindGrindClasses(Library& library) {
    bind<Kelvorn>(library, "Kelvorn");
    bind<KaoMC>(library, "KaoMC");
    bind<SozaiGauge>(library, "SozaiGauge");
    bind<TalkGauge>(library, "TalkGauge");
    bind<Fukidashi>(library, "Fukidashi");
    bind<ChangePop>(library, "ChangePop");
}

}  // namespace kelvorn::game
