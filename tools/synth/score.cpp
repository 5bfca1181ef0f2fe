/*
 * Reads a score token by token, keeping a running step count that serves as both the start of the
 * next note and the length so far. A small cursor walks the characters of one token and names that
 * token in its errors. Bar lines take no time; they only check the count since the previous one.
 */
#include "synth/score.hpp"

#include "synth/error.hpp"
#include "synth/text_util.hpp"

namespace kelvorn::synth {
namespace {

constexpr double kNormalVelocity = 0.78;
constexpr double kAccentVelocity = 1.0;
constexpr double kSoftVelocity = 0.5;
constexpr int kMaxSteps = 64;

// Keeps references to the file and context strings, so a reader must not outlive the call that
// made it.
class TokenReader {
  public:
    TokenReader(std::string_view token, const std::string& file, int line,
                const std::string& context)
        : token_(token), file_(file), line_(line), context_(context) {}

    [[noreturn]] void fail(const std::string& what) const {
        failAt(file_, line_, context_ + ": '" + std::string(token_) + "': " + what);
    }
    bool done() const { return pos_ >= token_.size(); }
    // Returns '\0' at the end, which matches none of the characters tested for, so callers can
    // peek without asking done() first.
    char peek() const { return done() ? '\0' : token_[pos_]; }
    char next() { return done() ? '\0' : token_[pos_++]; }

    double pitch() {
        // Semitones above C, indexed by letter from A, which is why the list starts at 9.
        static constexpr int kSemitoneOfLetter[] = {9, 11, 0, 2, 4, 5, 7};  // A..G
        const char letter = next();
        if (letter < 'A' || letter > 'G') fail("a note starts with a letter A to G");
        int semitone = kSemitoneOfLetter[letter - 'A'];
        if (peek() == '#') {
            next();
            ++semitone;
        } else if (peek() == 'b') {
            next();
            --semitone;
        }
        const char octave = next();
        if (octave < '0' || octave > '8') fail("the note needs an octave digit 0 to 8");
        // C4 gives 12 * 5 + 0 = 60 and Bb3 gives 12 * 4 + 11 - 1 = 58. The octave is that of the
        // letter, so Cb4 is 59, just below C4.
        return 12.0 * (octave - '0' + 1) + semitone;
    }

    int length() {
        int value = 0;
        int digits = 0;
        while (peek() >= '0' && peek() <= '9') {
            value = value * 10 + (next() - '0');
            // Stops after a fourth digit, so the value stays below 10000 and cannot overflow
            // before the range check refuses it.
            if (++digits > 3) break;
        }
        if (digits == 0 || value < 1 || value > kMaxSteps)
            fail("length after ':' must be 1 to " + std::to_string(kMaxSteps));
        return value;
    }

  private:
    std::string_view token_;
    std::size_t pos_ = 0;
    const std::string& file_;
    int line_;
    const std::string& context_;
};

ScoreNote readNote(TokenReader& r, int step) {
    ScoreNote note;
    note.step = step;
    note.velocity = kNormalVelocity;
    // A hit leaves `pitches` empty, and that is what tells it apart from a note.
    if (r.peek() == 'x' || r.peek() == 'X') {
        note.velocity = r.next() == 'X' ? kAccentVelocity : kNormalVelocity;
    } else {
        note.pitches.push_back(r.pitch());
        while (r.peek() == '+') {
            r.next();
            note.pitches.push_back(r.pitch());
        }
    }
    // Suffixes may come in any order, and a later one overrides an earlier one of its sort: "D5!?"
    // is soft.
    while (!r.done()) {
        switch (r.next()) {
            case ':':
                note.steps = r.length();
                break;
            case '!':
                note.velocity = kAccentVelocity;
                break;
            case '?':
                note.velocity = kSoftVelocity;
                break;
            case '~':
                note.scoop = true;
                break;
            default:
                r.fail("unexpected character; suffixes are :n ! ? ~");
        }
    }
    return note;
}

}  // namespace

Score parseScore(std::string_view text, int stepsPerBar, const std::string& file, int line,
                 const std::string& context) {
    Score score;
    int bar = 1;
    int barStart = 0;
    for (const std::string_view token : splitWords(text)) {
        TokenReader r(token, file, line, context);
        // A bar line must stand alone; in "D5|" the bar would be read as an unknown suffix and
        // refused.
        if (token == "|") {
            // Runs only at a bar line, so steps after the last one are not checked against the bar
            // length.
            if (score.steps - barStart != stepsPerBar)
                failAt(file, line,
                       context + ": bar " + std::to_string(bar) + " has " +
                           std::to_string(score.steps - barStart) + " steps, expected " +
                           std::to_string(stepsPerBar));
            ++bar;
            barStart = score.steps;
            continue;
        }
        if (r.peek() == '.') {
            r.next();
            int steps = 1;
            if (r.peek() == ':') {
                r.next();
                steps = r.length();
            }
            if (!r.done()) r.fail("a rest is '.' or '.:n'");
            // A rest adds time but no note. "D5:2 . E5" puts notes at steps 0 and 3 and ends with
            // a length of 4.
            score.steps += steps;
            continue;
        }
        ScoreNote note = readNote(r, score.steps);
        score.steps += note.steps;
        score.notes.push_back(std::move(note));
    }
    // A score of rests alone is accepted, since it has a length.
    if (score.steps == 0) failAt(file, line, context + ": the score is empty");
    return score;
}

}  // namespace kelvorn::synth
