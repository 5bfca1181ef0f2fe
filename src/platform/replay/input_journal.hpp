// The input of a platform that plays in real time, handed to the game at
// frame boundaries and, when asked, written down as a driver script.
//
// Touches and lifecycle notices are posted as they come and delivered, in
// the order they came, by deliver() between two frames (the platform calls
// it first thing in every frame), so that what the game sees depends on the
// frames alone. A record writes each delivered input as the driver's
// command (`down X Y`, `move X Y`, `up X Y`, `deactivate`, `activate`,
// `exit`) with the frames that ran between them as `frames N`, coordinates
// in design units written so that they read back to the same bits: with
// the same seed, device, screen and starting save, kelvorn-headless plays
// the session again exactly.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "runtime/touch_event.hpp"

namespace kelvorn::platform {

enum class LifecycleNotice { Deactivate, Activate, Exit };

class InputJournal {
  public:
    struct Receivers {
        std::function<void(TouchPhase, int pointerId, double x, double y)> touch;
        std::function<void(LifecycleNotice)> lifecycle;
    };
    explicit InputJournal(Receivers receivers);
    ~InputJournal();
    InputJournal(const InputJournal&) = delete;
    InputJournal& operator=(const InputJournal&) = delete;

    // Writes the record to `out` from now on, after `header` (comment
    // lines); `out` must outlive the journal or its finish().
    void record(std::ostream& out, const std::string& header);
    bool recording() const { return out_ != nullptr; }

    void postTouch(TouchPhase phase, int pointerId, double x, double y);
    void postNotice(LifecycleNotice notice);
    // Hands the game what was posted since the last call.
    void deliver();
    // One frame ran (delivered input goes before it, as in the driver).
    void frameRan() { ++framesRan_; }
    // Time passed, in frames, while no frames ran (the app in the background).
    void framesPassed(std::int64_t frames) { framesRan_ += frames; }
    // Writes what the record still owes and closes it; after an exit
    // nothing more is posted.
    void finish();

    // A double as the driver reads it back: the shortest text of the same value.
    static std::string exactNumber(double value);

  private:
    struct Input {
        bool isTouch;
        TouchPhase phase;
        int pointerId;
        double x, y;
        LifecycleNotice notice;
    };
    void write(const Input& input);
    void writeFrames();

    Receivers receivers_;
    std::vector<Input> posted_;
    std::vector<Input> delivering_;
    std::ostream* out_ = nullptr;
    std::int64_t framesRan_ = 0;
    bool exited_ = false;
};

}  // namespace kelvorn::platform
