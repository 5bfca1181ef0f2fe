/*
 * Drives scene changes from the curtain's timeline: its frame scripts play the door sounds and
 * call back into the scene that holds it, first to change the game and later to start the ads. The
 * scene only starts the movement with close() or open().
 */
#include "shell/shell_clips.hpp"

#include "shell/help.hpp"
#include "shell/main.hpp"
#include "shell/scene.hpp"

namespace kelvorn::game {

void bindShellClasses(Library& library) {
    library.bindClass<Fusuma>("Fusuma");
    library.bindClass<Help>("Help");
    for (const char* name : {"TipsBar", "Guide600x500"}) library.bindClass<SelfHidingClip>(name);
}

Fusuma::Fusuma(Library& library, const Symbol& symbol) : MovieClip(library, symbol) {
    addFrameScript(2, [this] {
        if (Scene* s = scene()) s->parentMC.sounds.fusumaSound1.play(s->parentMC.levels.volume100);
    });
    addFrameScript(10, [this] {
        // Without the stop() the playhead would run on from the closed doors to the second door
        // sound at frame 17.
        if (Scene* s = scene()) s->changeGame();
        stop();
    });
    addFrameScript(17, [this] {
        if (Scene* s = scene()) s->parentMC.sounds.fusumaSound2.play(s->parentMC.levels.volume100);
    });
    addFrameScript(25, [this] {
        x = kParkedX;
        gotoAndStop(1);
        if (Scene* s = scene()) s->startAd();
    });
}

void Fusuma::close() {
    x = 320;
    y = 480;
    gotoAndPlay(2);
}

void Fusuma::holdClosed() {
    x = 320;
    y = 480;
    gotoAndStop(kOpenLabel);
}

Scene* Fusuma::scene() const {
    // Null while the parent is not a Scene, which is why each frame script tests the result.
    return dynamic_cast<Scene*>(parent());
}

SelfHidingClip::SelfHidingClip(Library& library, const Symbol& symbol)
    : MovieClip(library, symbol) {
    // Frame 1 shows at construction; a later return to frame 1 hides it again.
    visible = false;
    addFrameScript(1, [this] { visible = false; });
}

}  // namespace kelvorn::game
