/*
 * Reads the text files that describe symbols (numbered frames on which art, clips of other symbols
 * and text stand) into a library, and answers what a symbol shows at a given frame. loadDirectory
 * feeds the files to parse, which splits each line into tokens, checks them through LineParser and
 * NameIndex, and stores a symbol once its "end" line is reached. link then runs over the whole
 * library, because a clip may name a symbol defined later or in another file, and checkNesting
 * relies on the names link has checked. Bad input ends in a SymbolError that starts with the file.
 * The queries rely on the order parse leaves behind: keys ascending by frame and stop frames
 * sorted.
 */
#include "runtime/symbol.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <unordered_set>

namespace kelvorn {

// Finds the first key at or after the frame and blends it linearly with the key before it. Frames
// before the first key or after the last take that key's transform unchanged. There must be at
// least one key, which parse ensures by giving each placement one when it is made.
PlacementTransform Placement::transformAt(int frame) const {
    if (frame <= keys.front().frame) return keys.front().transform;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const Keyframe& a = keys[i - 1];
        const Keyframe& b = keys[i];
        if (frame > b.frame) continue;
        // The divisor cannot be zero, since parse keeps key frames strictly ascending. With keys
        // x=0 at frame 1 and x=100 at frame 5, frame 3 gives t = 2/4 = 0.5 and x = 50.
        const double t = static_cast<double>(frame - a.frame) / (b.frame - a.frame);
        const auto mix = [t](double p, double q) { return p + (q - p) * t; };
        PlacementTransform out;
        out.x = mix(a.transform.x, b.transform.x);
        out.y = mix(a.transform.y, b.transform.y);
        out.scaleX = mix(a.transform.scaleX, b.transform.scaleX);
        out.scaleY = mix(a.transform.scaleY, b.transform.scaleY);
        // Angles are mixed as plain numbers, not by the shorter way round: from 350 to 10 the
        // child turns back through 180, while 350 to 370 turns it 20 degrees forward.
        out.rotation = mix(a.transform.rotation, b.transform.rotation);
        out.alpha = mix(a.transform.alpha, b.transform.alpha);
        // Visibility cannot be blended, so the earlier key's value holds until the later key's own
        // frame is reached.
        out.visible = frame == b.frame ? b.transform.visible : a.transform.visible;
        return out;
    }
    return keys.back().transform;
}

// At most one entry can match in a parsed symbol, because parse refuses a label defined twice.
std::optional<int> Symbol::frameOfLabel(std::string_view label) const {
    for (const auto& [name, frame] : labels) {
        if (name == label) return frame;
    }
    return std::nullopt;
}

// Picks the label with the highest frame not after the given one. With a at 1, b at 5 and c at 5,
// frame 7 gives b: the strict comparison keeps the first of equals. Frames count from 1, so
// starting at 0 lets a label on frame 1 win.
const std::string& Symbol::labelAt(int frame) const {
    // The result is a reference, so the empty answer needs an object that outlives the call.
    static const std::string none;
    const std::string* best = &none;
    int bestFrame = 0;
    for (const auto& [name, f] : labels) {
        if (f <= frame && f > bestFrame) {
            best = &name;
            bestFrame = f;
        }
    }
    return *best;
}

bool Symbol::stopsAt(int frame) const {
    // Binary search needs stopFrames ascending; parse sorts them at the symbol's "end", as "stop"
    // lines may give them in mixed order. Duplicates do no harm.
    return std::binary_search(stopFrames.begin(), stopFrames.end(), frame);
}

namespace {

// What a number of a symbol file may be. The bounds keep every later
// computation (matrices, text layout in Pango units) finite and in range.
struct Range {
    double low, high;
    // Printed in the error message in place of the bounds, so it has to be changed together with
    // low and high.
    const char* text;
};
constexpr Range kCoordinate{-1e6, 1e6, "-1000000 to 1000000"};
constexpr Range kScale{-1000, 1000, "-1000 to 1000"};
constexpr Range kRotation{-36000, 36000, "-36000 to 36000 degrees"};
constexpr Range kAlpha{0, 1, "0 to 1"};
constexpr Range kTextSize{0, 1000, "0 to 1000"};
constexpr Range kTextWidth{0, 10000, "0 to 10000"};
constexpr Range kLineSpacing{-1000, 1000, "-1000 to 1000"};

// One word of a line: x=10 becomes key "x" and value "10", while a verb or a child's name has an
// empty key. Callers test the key to tell a property from a bare word.
struct Token {
    std::string key;  // empty for a bare word
    std::string value;
};

// Turns the words of one line into checked values and reports errors with the place they occurred.
// It keeps references to the file and symbol names, so both strings must outlive it; parse makes a
// new one for each line.
class LineParser {
  public:
    LineParser(const std::string& file, int line, const std::string& symbol)
        : file_(file), line_(line), symbol_(symbol) {}

    // Builds messages such as "a.clip:12: symbol door: bad frame "x"", leaving the symbol part out
    // while none is open. Being noreturn, it lets the value readers below end in a call to it
    // without returning a value.
    [[noreturn]] void fail(const std::string& message) const {
        std::ostringstream out;
        out << file_ << ":" << line_;
        if (!symbol_.empty()) out << ": symbol " << symbol_;
        out << ": " << message;
        throw SymbolError(out.str());
    }

    // Splits at blanks outside quotes. A quote may open in the middle of a word, and the quote
    // marks themselves are dropped, so text="two words" is one token. An empty pair of quotes
    // still yields a token, with an empty value. The carriage return counts as a blank so that
    // files with CRLF line ends read the same.
    std::vector<Token> tokenize(std::string_view text) const {
        std::vector<Token> tokens;
        std::size_t i = 0;
        while (i < text.size()) {
            if (text[i] == ' ' || text[i] == '\t' || text[i] == '\r') {
                ++i;
                continue;
            }
            std::string word;
            bool quoted = false;
            // Where the first quote stood, measured in the word without its quote marks; npos if
            // there was none, which makes any equals sign count.
            std::size_t firstQuote = std::string::npos;
            while (i < text.size() &&
                   (quoted || (text[i] != ' ' && text[i] != '\t' && text[i] != '\r'))) {
                if (text[i] == '"') {
                    quoted = !quoted;
                    firstQuote = std::min(firstQuote, word.size());
                } else if (quoted && text[i] == '\\' && i + 1 < text.size()) {
                    ++i;
                    word += text[i] == 'n' ? '\n' : text[i];
                } else {
                    word += text[i];
                }
                ++i;
            }
            if (quoted) fail("unterminated quote");
            const std::size_t eq = word.find('=');
            // Only an equals sign before the first quote separates key from value. For text="a=b"
            // the sign is at 4 and the quote at 5, giving key "text" and value "a=b"; a fully
            // quoted "a=b" has its quote at 0 and stays a bare word.
            const bool keyed = eq != std::string::npos && eq < firstQuote;
            if (keyed) {
                tokens.push_back({word.substr(0, eq), word.substr(eq + 1)});
            } else {
                tokens.push_back({"", word});
            }
        }
        return tokens;
    }

    int integer(const std::string& text, const char* what) const {
        int value = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        // from_chars stops at the first character it can't use, so the end must be compared too,
        // or "12a" would pass as 12. Empty text and values too large for an int come back as
        // errors in ec.
        if (ec != std::errc() || end != text.data() + text.size()) {
            fail(std::string("bad ") + what + " \"" + text + "\"");
        }
        return value;
    }

    // A number in C notation whatever the process's locale; NaN, infinities
    // and values outside the range are refused.
    double real(const std::string& text, const char* what, const Range& range) const {
        double value = 0;
        const char* const last = text.data() + text.size();
        const auto [end, ec] = std::from_chars(text.data(), last, value);
        if (ec != std::errc() || end != last)
            fail(std::string("bad ") + what + " \"" + text + "\"");
        // from_chars accepts "nan" and "inf". NaN has to be caught here, because both comparisons
        // of the range check below are false for it and would let it through.
        if (!std::isfinite(value))
            fail(std::string("bad ") + what + " \"" + text + "\" (not a finite number)");
        if (value < range.low || value > range.high)
            fail(std::string(what) + " " + text + " outside " + range.text);
        return value;
    }

    bool flag(const std::string& text, const char* what) const {
        if (text == "1" || text == "true") return true;
        if (text == "0" || text == "false") return false;
        fail(std::string("bad ") + what + " \"" + text + "\" (use 0 or 1)");
    }

    unsigned color(const std::string& text) const {
        if (text.size() != 7 || text[0] != '#') fail("bad color \"" + text + "\" (use #RRGGBB)");
        unsigned value = 0;
        // Reads the six digits as one hexadecimal number, so #FF8000 becomes 0xFF8000. Comparing
        // the end refuses text such as #12345G, where reading stops early.
        const auto [end, ec] = std::from_chars(text.data() + 1, text.data() + 7, value, 16);
        if (ec != std::errc() || end != text.data() + 7) fail("bad color \"" + text + "\"");
        return value;
    }

    // Applies a transform property; false if the key is not one.
    bool transformProperty(const Token& t, PlacementTransform& out) const {
        if (t.key == "x") {
            out.x = real(t.value, "x", kCoordinate);
        } else if (t.key == "y") {
            out.y = real(t.value, "y", kCoordinate);
        } else if (t.key == "scale") {
            // Sets both axes, and properties apply in the order written: "scale=2 scaleX=-2" ends
            // with scaleX -2 and scaleY 2, while the reverse order leaves both at 2.
            out.scaleX = out.scaleY = real(t.value, "scale", kScale);
        } else if (t.key == "scaleX") {
            out.scaleX = real(t.value, "scaleX", kScale);
        } else if (t.key == "scaleY") {
            out.scaleY = real(t.value, "scaleY", kScale);
        } else if (t.key == "rotation") {
            out.rotation = real(t.value, "rotation", kRotation);
        } else if (t.key == "alpha") {
            out.alpha = real(t.value, "alpha", kAlpha);
        } else if (t.key == "visible") {
            out.visible = flag(t.value, "visible");
        } else {
            // Nothing has been written to out at this point, so the caller can try other
            // properties or report the token. Bare words end up here too, since their key is
            // empty.
            return false;
        }
        return true;
    }

    // Works like transformProperty, for the properties that only text has; parse calls it for text
    // placements alone, so "font" on an art line is an unknown property.
    bool styleProperty(const Token& t, Placement& p) const {
        TextStyle& s = p.textStyle;
        if (t.key == "text") {
            p.text = t.value;
        } else if (t.key == "font") {
            s.font = t.value;
        } else if (t.key == "size") {
            s.size = real(t.value, "size", kTextSize);
        } else if (t.key == "color") {
            s.color = color(t.value);
        } else if (t.key == "width") {
            s.width = real(t.value, "width", kTextWidth);
        } else if (t.key == "bold") {
            s.bold = flag(t.value, "bold");
        } else if (t.key == "spacing") {
            s.lineSpacing = real(t.value, "spacing", kLineSpacing);
        } else if (t.key == "align") {
            if (t.value == "left") {
                s.align = TextAlign::Left;
            } else if (t.value == "center") {
                s.align = TextAlign::Center;
            } else if (t.value == "right") {
                s.align = TextAlign::Right;
            } else {
                fail("bad align \"" + t.value + "\" (left, center or right)");
            }
        } else {
            return false;
        }
        return true;
    }

    // Takes "3-7" as frames 3 to 7 and "5" as frame 5 alone. With no dash, find gives npos and
    // substr returns the whole text. A leading dash leaves an empty first number, which integer
    // refuses.
    void frameRange(const std::string& text, int frameCount, Placement& p) const {
        const std::size_t dash = text.find('-');
        p.firstFrame = integer(text.substr(0, dash), "frame");
        p.lastFrame =
            dash == std::string::npos ? p.firstFrame : integer(text.substr(dash + 1), "frame");
        if (p.firstFrame < 1 || p.lastFrame < p.firstFrame || p.lastFrame > frameCount) {
            fail("frames " + text + " outside 1-" + std::to_string(frameCount));
        }
    }

    void checkFrame(int frame, int frameCount) const {
        if (frame < 1 || frame > frameCount) {
            fail("frame " + std::to_string(frame) + " outside 1-" + std::to_string(frameCount));
        }
    }

  private:
    const std::string& file_;
    int line_;
    const std::string& symbol_;
};

// The names of the symbol being read, kept so that every check of a new
// line costs the same however many lines came before it.
class NameIndex {
  public:
    void clear() {
        children_.clear();
        labels_.clear();
    }

    // False if the label already exists, since insert then adds nothing.
    bool addLabel(const std::string& name) { return labels_.insert(name).second; }

    // Records the child just added; fails if its name already stands on one
    // of its frames. Unnamed children ("-") may overlap.
    void addChild(const std::vector<Placement>& placements, const LineParser& lp) {
        const Placement& added = placements.back();
        Child& child = children_[added.name];
        // Set before the return for unnamed children, so that a "key" line for "-" reaches the
        // unnamed child added last. The placement must already be at the back of the vector when
        // this runs.
        child.latest = placements.size() - 1;
        if (added.name == "-") return;
        // Spans of one name never overlap, so only the neighbours can.
        auto next = child.spans.upper_bound(added.firstFrame);
        if (next != child.spans.begin()) overlapFails(added, *std::prev(next), lp);
        if (next != child.spans.end()) overlapFails(added, *next, lp);
        child.spans.emplace_hint(next, added.firstFrame, Span{added.lastFrame, added.line});
    }

    // The latest child of that name, or null.
    Placement* latest(std::vector<Placement>& placements, const std::string& name) const {
        const auto it = children_.find(name);
        return it == children_.end() ? nullptr : &placements[it->second.latest];
    }

  private:
    struct Span {
        int lastFrame;
        int line;
    };
    struct Child {
        // An index rather than a pointer, because the placements move when their vector grows.
        std::size_t latest = 0;
        std::map<int, Span> spans;  // by first frame
    };

    static void overlapFails(const Placement& added, const std::pair<const int, Span>& span,
                             const LineParser& lp) {
        // The shared frames run from the later start to the earlier end: 1-5 and 4-9 share 4-5. If
        // that start lies past that end, the spans are apart.
        const int first = std::max(span.first, added.firstFrame);
        const int last = std::min(span.second.lastFrame, added.lastFrame);
        if (first > last) return;
        lp.fail("child \"" + added.name + "\" already stands on frames " + std::to_string(first) +
                "-" + std::to_string(last) + " (line " + std::to_string(span.second.line) + ")");
    }

    std::unordered_map<std::string, Child> children_;
    std::unordered_set<std::string> labels_;
};

}  // namespace

// Reads line by line, with at most one symbol open at a time. The first error throws, and symbols
// already closed by then stay in the library. Clip sources are not looked up here, so a caller
// that uses parse directly needs link afterwards.
void SymbolLibrary::parse(std::string_view text, const std::string& fileName,
                          const std::string& artRoot) {
    std::optional<Symbol> open;
    NameIndex names;
    std::string noSymbol;
    int lineNo = 0;
    std::size_t pos = 0;
    // The comparison includes size() so that a last line without a line break is read as well.
    // Text that ends in a line break yields one more, empty line, which is skipped.
    while (pos <= text.size()) {
        const std::size_t nl = std::min(text.find('\n', pos), text.size());
        std::string_view raw = text.substr(pos, nl - pos);
        pos = nl + 1;
        ++lineNo;
        // A comment starts with a # that begins a word outside quotes; colours
        // (#RRGGBB) and art ids (file.svg#id) are not comments.
        std::string_view line = raw;
        bool inQuotes = false;
        for (std::size_t h = 0; h < raw.size(); ++h) {
            if (raw[h] == '"') inQuotes = !inQuotes;
            if (!inQuotes && raw[h] == '#' && (h == 0 || raw[h - 1] == ' ' || raw[h - 1] == '\t')) {
                line = raw.substr(0, h);
                break;
            }
        }
        const LineParser lp(fileName, lineNo, open ? open->name : noSymbol);
        std::vector<Token> tokens = lp.tokenize(line);
        if (tokens.empty()) continue;
        const std::string& verb = tokens[0].value;
        // The verb has to be a bare word; otherwise a line such as "x=5" would be taken for a
        // statement called "5".
        if (!tokens[0].key.empty()) lp.fail("expected a statement, got \"" + tokens[0].key + "=\"");

        if (verb == "symbol") {
            if (open) lp.fail("symbol " + open->name + " is not closed with end");
            if (tokens.size() < 2 || !tokens[1].key.empty()) lp.fail("symbol needs a name");
            Symbol s;
            s.name = tokens[1].value;
            s.file = fileName;
            s.line = lineNo;
            // The frame count is accepted only on the symbol line, because the labels, stops and
            // children that follow are checked against it.
            for (std::size_t i = 2; i < tokens.size(); ++i) {
                if (tokens[i].key != "frames")
                    lp.fail("unknown symbol property \"" + tokens[i].key + "\"");
                s.frameCount = lp.integer(tokens[i].value, "frame count");
                if (s.frameCount < 1 || s.frameCount > Symbol::kMaxFrames)
                    lp.fail("a symbol has 1 to " + std::to_string(Symbol::kMaxFrames) + " frames");
            }
            // The library is shared by all files parsed into it, so this also catches a name used
            // in two files and tells where the first one stands.
            if (symbols_.count(s.name) != 0) {
                const Symbol& old = symbols_.at(s.name);
                lp.fail("symbol " + s.name + " is already defined at " + old.file + ":" +
                        std::to_string(old.line));
            }
            open = std::move(s);
            // Labels and child names need to be unique only within their own symbol.
            names.clear();
            continue;
        }
        if (!open) lp.fail("\"" + verb + "\" outside a symbol");
        Symbol& s = *open;
        const LineParser sp(fileName, lineNo, s.name);

        if (verb == "end") {
            if (tokens.size() != 1) sp.fail("end takes nothing");
            std::sort(s.stopFrames.begin(), s.stopFrames.end());
            // The key is copied from s.name before s is moved from, as a pair builds its first
            // member before its second. s refers to the contents of open, so the reset must come
            // last.
            symbols_.emplace(s.name, std::move(s));
            open.reset();
        } else if (verb == "label") {
            if (tokens.size() != 3) sp.fail("label needs a name and a frame");
            const int frame = sp.integer(tokens[2].value, "frame");
            sp.checkFrame(frame, s.frameCount);
            if (!names.addLabel(tokens[1].value))
                sp.fail("label " + tokens[1].value + " defined twice");
            s.labels.emplace_back(tokens[1].value, frame);
        } else if (verb == "stop") {
            if (tokens.size() < 2) sp.fail("stop needs frames");
            for (std::size_t i = 1; i < tokens.size(); ++i) {
                const int frame = sp.integer(tokens[i].value, "frame");
                sp.checkFrame(frame, s.frameCount);
                s.stopFrames.push_back(frame);
            }
        } else if (verb == "art" || verb == "clip" || verb == "text") {
            const bool hasSource = verb != "text";
            // Index of the first property: after verb, name and source for art and clip, after
            // verb and name for text.
            const std::size_t first = hasSource ? 3 : 2;
            if (tokens.size() < first || !tokens[1].key.empty() ||
                (hasSource && !tokens[2].key.empty())) {
                sp.fail(verb + (hasSource ? " needs a name and a source" : " needs a name"));
            }
            Placement p;
            p.name = tokens[1].value;
            p.kind = verb == "art"    ? ContentKind::Art
                     : verb == "clip" ? ContentKind::Clip
                                      : ContentKind::Text;
            p.source = hasSource ? tokens[2].value : "";
            // Without a "frames" property the child stands for the symbol's whole length.
            p.firstFrame = 1;
            p.lastFrame = s.frameCount;
            p.line = lineNo;
            // Collected apart from the placement's keys, because "frames" may come after the
            // transform properties and the first key's frame is known only once the line is read.
            // "x=10 frames=3-7" gives one key at frame 3 with x 10.
            PlacementTransform base;
            for (std::size_t i = first; i < tokens.size(); ++i) {
                const Token& t = tokens[i];
                if (t.key == "frames") {
                    sp.frameRange(t.value, s.frameCount, p);
                } else if (t.key == "mouse") {
                    p.mouseEnabled = sp.flag(t.value, "mouse");
                } else if (sp.transformProperty(t, base)) {
                } else if (p.kind == ContentKind::Text && sp.styleProperty(t, p)) {
                } else {
                    sp.fail("unknown property \"" + (t.key.empty() ? t.value : t.key) + "\" of " +
                            verb);
                }
            }
            p.keys.push_back({p.firstFrame, base});
            if (p.kind == ContentKind::Art && !artRoot.empty()) {
                // Drops the element id, so "file.svg#id" is looked up as "file.svg". An empty
                // artRoot turns the check off.
                const std::string path = p.source.substr(0, p.source.find('#'));
                if (!std::filesystem::exists(std::filesystem::path(artRoot) / path)) {
                    sp.fail("art file " + path + " not found under " + artRoot);
                }
            }
            s.placements.push_back(std::move(p));
            names.addChild(s.placements, sp);
        } else if (verb == "key") {
            if (tokens.size() < 3) sp.fail("key needs a child name and a frame");
            // A name may be used again on other frames, and the key goes to the latest child that
            // has it. Keys must therefore be written before the next child of the same name.
            Placement* const keyed = names.latest(s.placements, tokens[1].value);
            if (keyed == nullptr) sp.fail("key for unknown child \"" + tokens[1].value + "\"");
            const int frame = sp.integer(tokens[2].value, "frame");
            if (!keyed->activeAt(frame)) {
                sp.fail("key frame " + std::to_string(frame) + " outside the child's frames " +
                        std::to_string(keyed->firstFrame) + "-" + std::to_string(keyed->lastFrame));
            }
            // Keeps key frames strictly ascending, as transformAt needs. The one exception is the
            // child's first frame while its initial key is the only one. For a child on 3-7, key 3
            // may come first, then key 5; after that a further key at 3, 4 or 5 fails.
            if (frame <= keyed->keys.back().frame &&
                !(frame == keyed->firstFrame && keyed->keys.size() == 1)) {
                sp.fail("keys of a child must come in frame order");
            }
            // A key starts from the one before it and changes only what it names: after x=10 y=20,
            // a key with x=30 still has y 20.
            PlacementTransform t = keyed->keys.back().transform;
            for (std::size_t i = 3; i < tokens.size(); ++i) {
                if (!sp.transformProperty(tokens[i], t))
                    sp.fail("unknown key property \"" + tokens[i].key + "\"");
            }
            // The initial key already occupies this frame, so it is overwritten; a second key on
            // the same frame would break the order.
            if (frame == keyed->firstFrame) {
                keyed->keys.front().transform = t;
            } else {
                keyed->keys.push_back({frame, t});
            }
        } else {
            sp.fail("unknown statement \"" + verb + "\"");
        }
    }
    // Reported at the line where the symbol starts, since the end of the text wouldn't show which
    // one was left open.
    if (open) {
        throw SymbolError(fileName + ":" + std::to_string(open->line) + ": symbol " + open->name +
                          ": not closed with end");
    }
}

void SymbolLibrary::loadDirectory(const std::string& directory, const std::string& artRoot) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        if (entry.path().extension() == ".clip") files.push_back(entry.path());
    }
    // The order of directory_iterator is unspecified. Sorting makes the files load in the same
    // order each time, so the same error is reported first.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        std::error_code ec;
        const auto size = std::filesystem::file_size(file, ec);
        // The size is checked before the file is read into memory. If it can't be determined, ec
        // is set and the error below reports the file as unreadable instead.
        if (!ec && size > kMaxFileBytes) {
            throw SymbolError(file.filename().string() + ": larger than " +
                              std::to_string(kMaxFileBytes >> 20) + " MiB");
        }
        std::ifstream in(file, std::ios::binary);
        if (ec || !in) throw SymbolError(file.string() + ": cannot be read");
        const std::string text((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        parse(text, file.filename().string(), artRoot);
    }
    link();
}

// Must pass over all clips before checkNesting starts, which looks up their sources with at() and
// expects to find them.
void SymbolLibrary::link() const {
    for (const auto& [name, s] : symbols_) {
        for (const Placement& p : s.placements) {
            if (p.kind == ContentKind::Clip && symbols_.count(p.source) == 0) {
                throw SymbolError(s.file + ":" + std::to_string(p.line) + ": symbol " + name +
                                  ": unknown symbol \"" + p.source + "\"");
            }
        }
    }
    checkNesting();
}

// Depth first over the nested clips, without recursion, so that a long
// chain of symbols cannot exhaust the stack here either.
void SymbolLibrary::checkNesting() const {
    struct Step {
        const Symbol* symbol;
        // Raised as soon as a placement is taken, so the one being followed is at next - 1; the
        // cycle message depends on that.
        std::size_t next = 0;  // the placement to look at next
    };
    // Of the symbols done: how deep their clips nest and how many objects a
    // clip of them makes, counted up to one past the bound.
    struct Extent {
        int depth;
        std::size_t objects;
    };
    // Each symbol is measured once, however many clips use it, so the work grows with the number
    // of placements and not with the size of the expanded tree.
    std::unordered_map<const Symbol*, Extent> done;
    std::unordered_set<const Symbol*> open;  // on the path now
    std::vector<Step> path;
    const auto at = [](const Symbol& s, const Placement& p) {
        return s.file + ":" + std::to_string(p.line);
    };
    const auto fail = [](const Symbol& s, const std::string& what) {
        throw SymbolError(s.file + ":" + std::to_string(s.line) + ": symbol " + s.name + ": " +
                          what);
    };
    // names() is sorted, so a library with several faults reports the same one each time.
    for (const std::string& name : names()) {
        const Symbol* root = &symbols_.at(name);
        if (done.count(root) != 0) continue;
        path.push_back({root});
        open.insert(root);
        while (!path.empty()) {
            Step& step = path.back();
            const std::vector<Placement>& placements = step.symbol->placements;
            if (step.next == placements.size()) {
                // The clip itself counts as one object and one level. A symbol with two pieces of
                // art and a clip of extent {1, 4} comes to 1 + 2 + 4 = 7 objects and depth 2.
                Extent extent{1, 1};
                for (const Placement& p : placements) {
                    if (p.kind != ContentKind::Clip) {
                        ++extent.objects;
                        continue;
                    }
                    // Present by now, because a symbol is finished only after the symbols of all
                    // its clips are.
                    const Extent& inner = done.at(&symbols_.at(p.source));
                    extent.depth = std::max(extent.depth, 1 + inner.depth);
                    // The cap keeps the sum from overflowing: where each symbol holds two clips of
                    // the next, the count more than doubles with every level.
                    extent.objects = std::min(extent.objects + inner.objects, kMaxObjects + 1);
                }
                if (extent.depth > kMaxNesting) {
                    fail(*step.symbol, "clips nest " + std::to_string(extent.depth) +
                                           " deep in it (at most " + std::to_string(kMaxNesting) +
                                           ")");
                }
                if (extent.objects > kMaxObjects) {
                    fail(*step.symbol, "a clip of it makes more than " +
                                           std::to_string(kMaxObjects) + " display objects");
                }
                done.emplace(step.symbol, extent);
                open.erase(step.symbol);
                path.pop_back();
                continue;
            }
            const Placement& p = placements[step.next++];
            if (p.kind != ContentKind::Clip) continue;
            const Symbol* inner = &symbols_.at(p.source);
            // Meeting a symbol that is still on the path means it contains itself. One that is
            // done is no cycle, only a second use.
            if (open.count(inner) != 0) {
                std::string cycle;
                bool inCycle = false;
                for (const Step& s : path) {
                    inCycle = inCycle || s.symbol == inner;
                    if (!inCycle) continue;
                    const Placement& via = s.symbol->placements[s.next - 1];
                    cycle += s.symbol->name + " (" + at(*s.symbol, via) + ") > ";
                }
                throw SymbolError(at(*step.symbol, p) + ": symbol " + step.symbol->name +
                                  ": contains itself: " + cycle + inner->name);
            }
            if (done.count(inner) == 0) {
                // May move the elements of path, which leaves the reference step dangling, so step
                // must not be used after this.
                path.push_back({inner});
                open.insert(inner);
            }
        }
    }
}

// Gives null for an unknown name, for callers that can do without the symbol; get throws instead.
const Symbol* SymbolLibrary::find(std::string_view name) const {
    const auto it = symbols_.find(std::string(name));
    return it == symbols_.end() ? nullptr : &it->second;
}

const Symbol& SymbolLibrary::get(std::string_view name) const {
    const Symbol* s = find(name);
    if (s == nullptr) throw SymbolError("unknown symbol \"" + std::string(name) + "\"");
    return *s;
}

std::vector<std::string> SymbolLibrary::names() const {
    std::vector<std::string> out;
    for (const auto& [name, s] : symbols_) out.push_back(name);
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace kelvorn
