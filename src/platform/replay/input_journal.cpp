/*
 * Holds posted input until the next frame boundary, then records and hands over each item in turn.
 * Frames are only counted as they run; the count is written as a `frames` command just before the
 * next input, or by finish() for those left at the end. Without a record the input takes the same
 * path and only the writing is skipped.
 */
#include "platform/replay/input_journal.hpp"

#include <charconv>
#include <ostream>

namespace kelvorn::platform {

namespace {

// The driver takes at most this many frames in one command.
constexpr std::int64_t kMostFramesPerCommand = 10'000'000;

const char* phaseCommand(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Down:
            return "down";
        case TouchPhase::Move:
            return "move";
        case TouchPhase::Up:
            break;
    }
    return "up";
}

const char* noticeCommand(LifecycleNotice notice) {
    switch (notice) {
        case LifecycleNotice::Deactivate:
            return "deactivate";
        case LifecycleNotice::Activate:
            return "activate";
        case LifecycleNotice::Exit:
            break;
    }
    return "exit";
}

}  // namespace

InputJournal::InputJournal(Receivers receivers) : receivers_(std::move(receivers)) {
    // deliver() swaps these two vectors and clears without freeing, so both keep their room from
    // frame to frame.
    posted_.reserve(64);
    delivering_.reserve(64);
}

InputJournal::~InputJournal() {
    finish();
}

void InputJournal::record(std::ostream& out, const std::string& header) {
    out_ = &out;
    *out_ << header;
    // The first command must start on a line of its own.
    if (!header.empty() && header.back() != '\n') *out_ << '\n';
    out_->flush();
}

std::string InputJournal::exactNumber(double value) {
    char text[32];
    // The shortest form of a double takes at most 24 characters, so it fits the buffer.
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return error == std::errc() ? std::string(text, end) : std::string("0");
}

void InputJournal::postTouch(TouchPhase phase, int pointerId, double x, double y) {
    if (exited_) return;
    posted_.push_back({true, phase, pointerId, x, y, LifecycleNotice::Exit});
}

void InputJournal::postNotice(LifecycleNotice notice) {
    if (exited_) return;
    // Set on posting, not on delivery: the exit itself is still queued, and whatever is posted
    // after it is dropped.
    if (notice == LifecycleNotice::Exit) exited_ = true;
    posted_.push_back({false, TouchPhase::Down, 0, 0, 0, notice});
}

void InputJournal::deliver() {
    // What the game posts back while it handles these waits for the next boundary.
    delivering_.swap(posted_);
    for (const Input& input : delivering_) {
        // Recorded before the game handles it, so an input that brings the game down is already in
        // the record.
        write(input);
        if (input.isTouch) {
            if (receivers_.touch) receivers_.touch(input.phase, input.pointerId, input.x, input.y);
        } else if (receivers_.lifecycle) {
            receivers_.lifecycle(input.notice);
        }
    }
    delivering_.clear();
}

void InputJournal::writeFrames() {
    // 25,000,000 frames become commands of 10,000,000, 10,000,000 and 5,000,000; a count of zero
    // writes nothing.
    for (; framesRan_ > 0; framesRan_ -= std::min(framesRan_, kMostFramesPerCommand))
        *out_ << "frames " << std::min(framesRan_, kMostFramesPerCommand) << '\n';
}

void InputJournal::write(const Input& input) {
    if (!out_) return;
    writeFrames();
    if (input.isTouch) {
        *out_ << phaseCommand(input.phase) << ' ' << exactNumber(input.x) << ' '
              << exactNumber(input.y);
        if (input.pointerId != 0) *out_ << ' ' << input.pointerId;
        *out_ << '\n';
    } else {
        *out_ << noticeCommand(input.notice) << '\n';
    }
    // A session may end by a crash or a kill: what was played is on disk.
    if (!input.isTouch || input.phase != TouchPhase::Move) out_->flush();
}

void InputJournal::finish() {
    if (!out_) return;
    // Frames after the last input replay as they ran, unless the game ended.
    if (!exited_) writeFrames();
    out_->flush();
    // A second finish(), such as the destructor's, then returns at once and does not touch a
    // stream that may be gone.
    out_ = nullptr;
}

}  // namespace kelvorn::platform
