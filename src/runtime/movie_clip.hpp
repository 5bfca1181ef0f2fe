// A timeline clip: frames numbered from 1, named labels, frame scripts, and
// timeline children declared per frame by its symbol.
//
// Timeline rules:
// - A playing clip advances one frame per tick and loops from its last frame
//   to frame 1; a clip of one frame never advances.
// - Going to a frame (goto*, or by playing into it) runs that frame's script
//   once. Going to the frame the clip is on changes only play/stop.
// - A goto from inside one of the clip's own scripts takes effect at once;
//   the target's script runs right after the current script returns.
// - A child the timeline places takes its layout (name, transform, touch
//   switch) before its class's constructor runs, so what the constructor
//   sets wins, until the timeline animates that child.
// - A child that stands on consecutive frames under the same declaration
//   persists and keeps its state (including what code did to it); its
//   transform is set again only where the timeline animates it. A child whose
//   frames are left is removed; entering them again shows it afresh.
#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "runtime/container.hpp"
#include "runtime/symbol.hpp"

namespace kelvorn {

class Library;

class MovieClip : public Container {
  public:
    // A clip without a symbol: one frame, children added by code.
    MovieClip();
    MovieClip(Library& library, const Symbol& symbol);
    MovieClip(Library& library, std::string_view symbolName);

    const char* kind() const override { return "clip"; }
    MovieClip* asMovieClip() override { return this; }
    std::string describe() const override {
        return Container::describe() + (symbol_->name.empty() ? "" : " of symbol " + symbol_->name);
    }
    const Symbol* symbol() const { return symbol_; }

    int currentFrame() const { return frame_; }
    int totalFrames() const { return symbol_ != nullptr ? symbol_->frameCount : 1; }
    // The label of the current frame or the nearest labelled frame before it.
    const std::string& currentLabel() const;
    bool isPlaying() const { return playing_; }

    void play() { playing_ = true; }
    void stop() { playing_ = false; }
    void gotoAndPlay(int frame) { go(frame, true); }
    void gotoAndStop(int frame) { go(frame, false); }
    void gotoAndPlay(std::string_view label) { go(frameOf(label), true); }
    void gotoAndStop(std::string_view label) { go(frameOf(label), false); }
    void nextFrame() { go(frame_ + 1, false); }
    void prevFrame() { go(frame_ - 1, false); }

    // Binds code to a frame (by number or label); replaces an earlier script
    // of that frame. It runs each time the clip enters the frame.
    void addFrameScript(int frame, std::function<void()> script);
    void addFrameScript(std::string_view label, std::function<void()> script);
    // The frame of a label; throws SymbolError for an unknown one.
    int frameOf(std::string_view label) const;

    // --- Driven by the stage (see stage.hpp for the order of a tick) ---
    // Moves a playing clip on by one frame. Returns whether a frame was entered.
    bool advance();
    // Whether the frame entered last still waits for its script.
    bool scriptPending() const { return scriptPending_; }
    // Runs the script of the frame entered, and of any frame that script goes to.
    void runPendingScripts();
    // Set for a clip the timeline has just placed: it shows frame 1 this tick.
    bool takeJustPlaced();

  private:
    void go(int frame, bool playing);
    void enterFrame(int frame);
    void showFrame(int from, int to);
    void placeChild(std::size_t index, int frame);
    DisplayObjectPtr instantiate(const Placement& placement, int frame);
    void resetForEntry();

    Library* library_ = nullptr;
    const Symbol* symbol_ = nullptr;
    int frame_ = 1;
    bool playing_ = true;
    bool scriptPending_ = false;
    bool inScript_ = false;
    bool justPlaced_ = false;
    std::vector<std::function<void()>> scripts_;  // index = frame
    std::vector<DisplayObjectPtr> instances_;     // one per placement, made on first entry
    std::vector<bool> placed_;                    // whether instances_[i] is a child now
};

using MovieClipPtr = std::shared_ptr<MovieClip>;

}  // namespace kelvorn
