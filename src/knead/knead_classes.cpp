/*
 * Registers four classes written for this scene and reuses the general SelfHidingClip for the tips
 * bar, which needs no class of its own.
 */
#include "knead/knead_classes.hpp"

#include "knead/bowl.hpp"
#include "knead/kona_dialog.hpp"
#include "knead/kone_pop.hpp"
#include "shell/shell_clips.hpp"

namespace kelvorn::game {

void bindKneadClasses(Library& library) {
    library.bindClass<Bowl>("Bowl");
    library.bindClass<KonaDialog>("KonaDialog");
    library.bindClass<KonePop>("KonePop");
    library.bindClass<NewMarkComp>("NewMarkComp");
    library.bindClass<SelfHidingClip>("KneadTipsBar");
}

}  // namespace kelvorn::game
