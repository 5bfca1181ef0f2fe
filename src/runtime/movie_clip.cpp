/*
 * Plays a symbol's timeline by keeping a clip's children in step with its current frame. Entering
 * a frame first updates the children through showFrame() and only marks the script as pending;
 * runPendingScripts() runs it afterwards, so a script finds its frame's children in place. Each
 * placement has one slot in instances_ and placed_, and its object is kept when removed, to be
 * reset and reused on the next entry.
 */
#include "runtime/movie_clip.hpp"

#include <algorithm>

#include "runtime/library.hpp"

namespace kelvorn {

namespace {

// Shared by clips built without a symbol, so symbol_ is never null; having no placements, they
// never use their null library_.
const Symbol& stillSymbol() {
    static const Symbol symbol{.name = "",
                               .file = "",
                               .line = 0,
                               .frameCount = 1,
                               .labels = {},
                               .stopFrames = {},
                               .placements = {}};
    return symbol;
}

void applyTransform(DisplayObject& object, const PlacementTransform& t) {
    object.x = t.x;
    object.y = t.y;
    object.scaleX = t.scaleX;
    object.scaleY = t.scaleY;
    object.rotation = t.rotation;
    object.alpha = t.alpha;
    object.visible = t.visible;
}

// What the timeline gives every child it places on `frame`.
void applyLayout(DisplayObject& object, const Placement& p, int frame) {
    if (p.name != "-") object.setName(p.name);
    applyTransform(object, p.transformAt(frame));
    object.tint = {};
    object.mouseEnabled = p.mouseEnabled;
}

}  // namespace

MovieClip::MovieClip() : symbol_(&stillSymbol()) {}

MovieClip::MovieClip(Library& library, const Symbol& symbol)
    : library_(&library),
      symbol_(&symbol),
      instances_(symbol.placements.size()),
      placed_(symbol.placements.size(), false) {
    // First of all, so that the constructor of a class bound to the symbol
    // reads its layout and what it sets stays.
    if (const Library::Layout layout = library.takeLayout(symbol); layout.placement != nullptr)
        applyLayout(*this, *layout.placement, layout.frame);
    // Applies a stop on frame 1 at once. With nothing placed yet, showFrame(1, 1) places every
    // child active there.
    playing_ = !symbol.stopsAt(1);
    showFrame(1, 1);
}

MovieClip::MovieClip(Library& library, std::string_view symbolName)
    : MovieClip(library, library.symbols().get(symbolName)) {}

const std::string& MovieClip::currentLabel() const {
    return symbol_->labelAt(frame_);
}

int MovieClip::frameOf(std::string_view label) const {
    const auto frame = symbol_->frameOfLabel(label);
    if (!frame) {
        throw SymbolError("symbol " + symbol_->name + " has no label \"" + std::string(label) +
                          "\"");
    }
    return *frame;
}

void MovieClip::addFrameScript(int frame, std::function<void()> script) {
    if (frame < 1 || frame > totalFrames()) {
        throw SymbolError("symbol " + symbol_->name + " has no frame " + std::to_string(frame));
    }
    // Frames count from 1, so slot 0 stays unused: a clip of 10 frames gets 11 slots.
    if (scripts_.size() <= static_cast<std::size_t>(frame)) scripts_.resize(totalFrames() + 1);
    scripts_[frame] = std::move(script);
}

void MovieClip::addFrameScript(std::string_view label, std::function<void()> script) {
    addFrameScript(frameOf(label), std::move(script));
}

bool MovieClip::advance() {
    if (!playing_ || totalFrames() <= 1) return false;
    enterFrame(frame_ == totalFrames() ? 1 : frame_ + 1);
    return true;
}

bool MovieClip::takeJustPlaced() {
    const bool was = justPlaced_;
    justPlaced_ = false;
    return was;
}

void MovieClip::go(int frame, bool playing) {
    playing_ = playing;
    // nextFrame() on frame 10 of 10 asks for 11, which clamps to 10, so it only stops the clip.
    frame = std::clamp(frame, 1, totalFrames());
    if (frame == frame_) return;
    enterFrame(frame);
    if (!inScript_) runPendingScripts();
}

void MovieClip::enterFrame(int frame) {
    const int from = frame_;
    frame_ = frame;
    showFrame(from, frame);
    scriptPending_ = true;
}

void MovieClip::runPendingScripts() {
    if (inScript_) return;
    // A script may drop the last owner of this clip; hold it until we are done.
    const auto keepAlive = weak_from_this().lock();
    while (scriptPending_) {
        // Cleared before the script runs, so that a goto inside it can set it again. If frame 3's
        // script calls gotoAndStop(7), frame 7 is shown at once, go() returns without running
        // anything, and this loop runs frame 7's script next.
        scriptPending_ = false;
        const int frame = frame_;
        // Comes after go() has set playing_, so gotoAndPlay() to a stop frame ends stopped, unless
        // that frame's own script calls play().
        if (symbol_->stopsAt(frame)) playing_ = false;
        if (static_cast<std::size_t>(frame) < scripts_.size() && scripts_[frame]) {
            // Resets the flag even if the script throws; left set, it would keep later scripts of
            // this clip from running.
            struct Guard {
                bool& flag;
                ~Guard() { flag = false; }
            } guard{inScript_};
            inScript_ = true;
            scripts_[frame]();
        }
    }
}

void MovieClip::showFrame(int from, int to) {
    const auto& placements = symbol_->placements;
    // Declaration order matters: placeChild() stacks a child by the earlier placements, which must
    // already be settled for this frame.
    for (std::size_t i = 0; i < placements.size(); ++i) {
        const Placement& p = placements[i];
        if (!p.activeAt(to)) {
            if (placed_[i]) {
                removeChild(*instances_[i]);
                placed_[i] = false;
            }
        } else if (!placed_[i]) {
            placeChild(i, to);
        } else if (p.transformAt(from) != p.transformAt(to)) {
            applyTransform(*instances_[i], p.transformAt(to));
        }
    }
}

void MovieClip::placeChild(std::size_t index, int frame) {
    const Placement& p = symbol_->placements[index];
    if (!instances_[index]) {
        instances_[index] = instantiate(p, frame);
    } else {
        // Entered again: shown afresh, as laid out.
        DisplayObject& again = *instances_[index];
        if (MovieClip* clip = again.asMovieClip()) {
            clip->resetForEntry();
        } else if (auto* text = dynamic_cast<TextField*>(&again)) {
            text->setStyle(p.textStyle);
            text->setText(p.text);
        }
        applyLayout(again, p, frame);
    }
    DisplayObject& child = *instances_[index];
    if (MovieClip* clip = child.asMovieClip()) {
        clip->justPlaced_ = true;
        clip->scriptPending_ = true;
    }
    // Stack it just above the nearest earlier declaration that is shown.
    std::size_t at = 0;
    // Uses the child's real index, as code may have added children in between. Placing declaration
    // 3 while 2 is hidden and 1 stands at child index 2 gives position 3; with no earlier one
    // shown it goes to the bottom.
    for (std::size_t j = index; j-- > 0;) {
        if (placed_[j]) {
            at = static_cast<std::size_t>(indexOf(*instances_[j]) + 1);
            break;
        }
    }
    addChildAt(instances_[index], at);
    placed_[index] = true;
}

DisplayObjectPtr MovieClip::instantiate(const Placement& p, int frame) {
    DisplayObjectPtr made;
    switch (p.kind) {
        case ContentKind::Art:
            made = library_->newArt(p.source);
            break;
        case ContentKind::Text:
            made = library_->newText(p.textStyle, p.text);
            break;
        case ContentKind::Clip:
            // Laid out by its own constructor, before its class's code runs.
            return library_->placeClip(p, frame);
    }
    applyLayout(*made, p, frame);
    return made;
}

// Children are removed first because showFrame(1, 1) compares a frame with itself and would leave
// those still placed untouched. Placing them again resets nested clips in turn; children added by
// code and frame scripts stay.
void MovieClip::resetForEntry() {
    for (std::size_t i = 0; i < placed_.size(); ++i) {
        if (placed_[i]) {
            removeChild(*instances_[i]);
            placed_[i] = false;
        }
    }
    frame_ = 1;
    playing_ = !symbol_->stopsAt(1);
    showFrame(1, 1);
}

}  // namespace kelvorn
