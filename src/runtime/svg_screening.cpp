/*
 * Checks an SVG text against a short list of allowed markup and estimates what it costs to draw.
 * Scanner::read goes through the text once, refuses at the first fault, and builds a flat list of
 * elements with their own costs, children and references. drawingCost then adds these up over
 * children and references, counting a reused element each time it is drawn. It has to wait until
 * the reading is complete, because a reference may name an element further on. Names and ids are
 * views into the text, which must outlive the Scanner.
 */
#include "runtime/svg_screening.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <numbers>
#include <optional>
#include <unordered_map>
#include <utility>

#include "runtime/svg_outline.hpp"

namespace kelvorn {

namespace {

// Names are compared exactly, so an element in capitals or with a namespace prefix is refused like
// an unknown one.
constexpr std::array<std::string_view, 20> kElements = {
    "svg",     "g",    "defs",    "title",    "desc",           "path",           "circle",
    "ellipse", "rect", "line",    "polyline", "polygon",        "text",           "tspan",
    "use",     "stop", "pattern", "clipPath", "linearGradient", "radialGradient",
};

// The shapes whose outline a dash pattern may follow: the outline's length
// can be told from their attributes.
constexpr std::array<std::string_view, 4> kDrawnWhereReferred = {
    "pattern", "clipPath", "linearGradient", "radialGradient"};

// outlineLength must be able to measure each name listed here. Its last branch treats whatever it
// does not name as a list of points, so a new shape needs a branch there as well.
constexpr std::array<std::string_view, 7> kDashable = {"path", "circle",   "ellipse", "rect",
                                                       "line", "polyline", "polygon"};

// Style sheets could say anything; filters and masks draw through
// surfaces of their own; a path length or a stroke that keeps its width
// makes the dashes as many as anyone likes.
constexpr std::array<std::string_view, 5> kRefusedAttributes = {"style", "filter", "mask",
                                                                "pathLength", "vector-effect"};

template <std::size_t N>
bool isOneOf(std::string_view word, const std::array<std::string_view, N>& words) {
    return std::find(words.begin(), words.end(), word) != words.end();
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Numbers in a value, counted generously: every run of digits.
std::size_t digitRuns(std::string_view value) {
    // A run is counted at its first digit. "10.5" has two runs, one on each side of the point.
    std::size_t runs = 0;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const bool digit = value[i] >= '0' && value[i] <= '9';
        const bool before = i > 0 && value[i - 1] >= '0' && value[i - 1] <= '9';
        runs += digit && !before;
    }
    return runs;
}

// The numbers of a value of plain numbers (no units, no percentages);
// nothing for any other value.
std::optional<std::vector<double>> plainNumbers(std::string_view value) {
    // An empty value gives an empty list, which is not the same as nothing. "10px" reads 10, then
    // fails at the "p" and gives nothing.
    std::vector<double> out;
    for (std::size_t i = 0; i < value.size();) {
        if (isSpace(value[i]) || value[i] == ',') {
            ++i;
            continue;
        }
        double n = 0;
        const auto [end, ec] = std::from_chars(value.data() + i, value.data() + value.size(), n);
        if (ec != std::errc() || !std::isfinite(n)) return std::nullopt;
        out.push_back(n);
        i = static_cast<std::size_t>(end - value.data());
    }
    return out;
}

// One node of the scanned document. Children are indices into Scanner::elements rather than
// pointers, because that vector moves its contents as it grows. References stay as ids until
// drawingCost looks them up.
struct Element {
    std::string_view name;
    std::vector<std::size_t> children;
    std::vector<std::string_view> references;  // ids of elements it draws again
    double cost = 1;                           // its own, without what it draws
    double fontSize = 16;                      // its own or its parent's
    bool holdsText = false;                    // <text> or <tspan>
    // Whether it is drawn where it stands, with its parent; definitions,
    // paints and clip paths are drawn only where they are referred to.
    bool drawnWithParent = true;
};

// Characters of text, counted generously (every byte that starts one).
double characters(std::string_view text) {
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are skipped, so a two-byte letter
    // counts once.
    return static_cast<double>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

using Attributes = std::vector<std::pair<std::string_view, std::string_view>>;

// An absent attribute and an empty one look the same to the caller; if a name occurs twice, the
// first wins.
std::string_view valueOf(const Attributes& attributes, std::string_view name) {
    for (const auto& [key, value] : attributes) {
        if (key == name) return value;
    }
    return {};
}

// The length of a dashable shape's outline, as far as its attributes tell;
// nothing when they are not plain numbers.
std::optional<double> outlineLength(std::string_view element, const Attributes& a) {
    constexpr double kTau = 2 * std::numbers::pi;
    bool plain = true;
    // Reads one attribute as a length without its sign; a missing one counts as 0. Once a value
    // fails or holds more than one number, `plain` stays false and later calls return 0 without
    // touching `numbers`.
    const auto get = [&a, &plain](std::string_view name) {
        const auto numbers = plainNumbers(valueOf(a, name));
        plain = plain && numbers && numbers->size() <= 1;
        return plain && !numbers->empty() ? std::abs(numbers->front()) : 0.0;
    };
    double length = 0;
    if (element == "circle") {
        length = kTau * get("r");
    } else if (element == "ellipse") {
        // An ellipse is no longer than the circle around its larger radius.
        length = kTau * std::max(get("rx"), get("ry"));
    } else if (element == "rect") {
        length = 2 * (get("width") + get("height"));
    } else if (element == "line") {
        // The sum of the four distances from the axes is at least the line's length: from (0, 0)
        // to (3, 4) it gives 7, where the line measures 5.
        length = get("x1") + get("y1") + get("x2") + get("y2");
    } else {
        const OutlineBound bound = element == "path"
                                       ? pathOutline(valueOf(a, "d"))
                                       : pointsOutline(valueOf(a, "points"), element == "polygon");
        plain = bound.whole;
        length = bound.length;
    }
    if (!plain) return std::nullopt;
    return length;
}

// Reads the markup in one forward pass, with `at_` as the only position. The first fault is kept
// in `problem_`, and the loop in read() stops once it is set. `elements` and `byId` are meant for
// use after read() has returned true.
class Scanner {
  public:
    explicit Scanner(std::string_view text) : text_(text) {}

    // Reads the whole document; false with `out.problem` set at the first fault.
    bool read(SvgScreening& out) {
        // Indices of the elements not yet closed, innermost last; text and new children belong to
        // the last one.
        std::vector<std::size_t> open;
        while (problem_.empty() && at_ < text_.size()) {
            const std::size_t tag = std::min(text_.find('<', at_), text_.size());
            if (!open.empty()) addText(elements[open.back()], text_.substr(at_, tag - at_));
            at_ = tag;
            if (at_ == text_.size()) break;
            const std::string_view rest = text_.substr(at_);
            if (rest.starts_with("<?")) {
                if (!xmlDeclaration()) refuse("a processing instruction, which may load styles");
                skip("?>");
            } else if (rest.starts_with("<!--")) {
                skip("-->");
            } else if (rest.starts_with("<![CDATA[")) {
                // The piece passed on includes the markers around the data, so their 12 characters
                // count as text too.
                const std::size_t start = at_;
                skip("]]>");
                if (!open.empty()) addText(elements[open.back()], text_.substr(start, at_ - start));
            } else if (rest.starts_with("<!")) {
                refuse("a document type declaration, which may declare entities");
            } else if (rest.starts_with("</")) {
                skip(">");
                if (!open.empty()) open.pop_back();
            } else {
                const std::size_t index = elements.size();
                // The element must be in the list before startTag runs, because elementAllowed
                // fills in elements.back() and records its index under its id.
                elements.emplace_back();
                // Inherited before the attributes are read, so that the element's own font-size
                // can replace it.
                if (!open.empty()) elements.back().fontSize = elements[open.back()].fontSize;
                bool closes = false;
                if (!startTag(out, closes)) break;
                Element& made = elements[index];
                // A path directly in <defs> is not drawn with its parent. A path in a <g> inside
                // <defs> is drawn with that <g>, which itself waits to be referred to.
                made.drawnWithParent = !isOneOf(made.name, kDrawnWhereReferred) &&
                                       (open.empty() || elements[open.back()].name != "defs");
                if (!open.empty()) elements[open.back()].children.push_back(index);
                if (!closes) open.push_back(index);
            }
        }
        out.problem = problem_;
        return problem_.empty();
    }

    std::vector<Element> elements;
    // The first element with an id keeps it, as emplace leaves an existing key alone.
    std::unordered_map<std::string_view, std::size_t> byId;

  private:
    // Text is drawn glyph by glyph, each as large as its font; other elements
    // draw none of the text in them.
    static void addText(Element& e, std::string_view text) {
        if (!e.holdsText) return;
        // A character costs 1 up to a font size of 64 and grows with the font's area beyond that:
        // at size 128 it costs 128 * 128 / 4096 = 4.
        e.cost += characters(text) * std::max(1.0, e.fontSize * e.fontSize / (64.0 * 64.0));
    }

    // Keeps only the first problem. It returns false so that callers can refuse and leave in one
    // statement.
    bool refuse(std::string what) {
        if (problem_.empty()) problem_ = std::move(what);
        return false;
    }

    // Moves past the next `closing`.
    void skip(std::string_view closing) {
        const std::size_t end = text_.find(closing, at_ + 1);
        if (end == std::string_view::npos) {
            refuse("markup that is never closed");
            // Going to the end of the text leaves nothing for the callers to read after the fault.
            at_ = text_.size();
            return;
        }
        at_ = end + closing.size();
    }

    bool xmlDeclaration() const {
        const std::string_view rest = text_.substr(at_ + 2);
        // The character after "xml" has to be checked, since "xml-stylesheet" starts with the same
        // letters and must be refused.
        return rest.starts_with("xml") && rest.size() > 3 && (isSpace(rest[3]) || rest[3] == '?');
    }

    // Reads up to a space, "/", ">" or "=". The result is empty if one of these comes first, which
    // startTag treats as malformed for an attribute.
    std::string_view name() {
        const std::size_t start = at_;
        while (at_ < text_.size() && !isSpace(text_[at_]) && text_[at_] != '/' &&
               text_[at_] != '>' && text_[at_] != '=') {
            ++at_;
        }
        return text_.substr(start, at_ - start);
    }

    void skipSpace() {
        while (at_ < text_.size() && isSpace(text_[at_])) ++at_;
    }

    // Expects `at_` on the "<" and leaves it just after the tag when the tag is well formed.
    // Attributes are gathered first and judged together in elementAllowed, since the dash check
    // needs the shape's other attributes, in whatever order they stand.
    bool startTag(SvgScreening& out, bool& closes) {
        ++at_;
        const std::string_view element = name();
        if (!isOneOf(element, kElements))
            return refuse("an element <" + std::string(element) + ">, which art does not use");
        Attributes attributes;
        while (true) {
            skipSpace();
            if (at_ >= text_.size()) break;
            if (text_[at_] == '>' || text_.substr(at_).starts_with("/>")) {
                closes = text_[at_] == '/';
                at_ += closes ? 2 : 1;
                return elementAllowed(element, attributes, out);
            }
            const std::string_view attribute = name();
            skipSpace();
            if (attribute.empty() || at_ >= text_.size() || text_[at_] != '=') break;
            ++at_;
            skipSpace();
            if (at_ >= text_.size() || (text_[at_] != '"' && text_[at_] != '\'')) break;
            // The value runs to the next quote of the same kind, so a ">" or the other quote
            // inside it does not end the tag.
            const std::size_t end = text_.find(text_[at_], at_ + 1);
            if (end == std::string_view::npos) break;
            attributes.emplace_back(attribute, text_.substr(at_ + 1, end - at_ - 1));
            at_ = end + 1;
        }
        // Each `break` in the loop above leads here: text that runs out, a missing name, "=" or
        // quote, or a value that is not closed.
        return refuse("a malformed <" + std::string(element) + "> tag");
    }

    bool elementAllowed(std::string_view element, const Attributes& attributes, SvgScreening& out) {
        Element& e = elements.back();
        e.holdsText = element == "text" || element == "tspan";
        e.name = element;
        for (const auto& [attribute, value] : attributes) {
            const std::size_t colon = attribute.find(':');
            // The namespace prefix is dropped, so "xlink:href" is handled like "href".
            const std::string_view local =
                colon == std::string_view::npos ? attribute : attribute.substr(colon + 1);
            if (isOneOf(local, kRefusedAttributes))
                return refuse("a " + std::string(attribute) + " attribute, which art does not use");
            if (attribute == "id") {
                out.ids.push_back(value);
                byId.emplace(value, elements.size() - 1);
            } else if (local == "href") {
                if (!value.starts_with("#"))
                    return refuse("a reference to another file or address");
                e.references.push_back(value.substr(1));
            } else if (attribute == "font-size") {
                const auto size = plainNumbers(value);
                if (size && size->size() == 1) e.fontSize = std::abs(size->front());
            } else if (local == "d" || local == "points") {
                const double n = static_cast<double>(digitRuns(value));
                // Grows with the square of the count: 20 numbers add 1, 200 add 100.
                e.cost += n * n / 400;
            }
            // Applied to the value whatever the attribute is called, so a new attribute that takes
            // a paint needs no entry here.
            if (!urlsStayInside(value, e)) return refuse("a reference to another file or address");
        }
        const std::string_view dashes = valueOf(attributes, "stroke-dasharray");
        if (dashes.empty() || dashes == "none") return true;
        if (!isOneOf(element, kDashable))
            return refuse("dashes on <" + std::string(element) +
                          ">, which art puts on shapes only");
        const auto pattern = plainNumbers(dashes);
        double period = 0;
        // A negative length, or a pattern that did not read and is replaced by -1, adds -1e300 and
        // pulls an ordinary sum far below 1, so the test below refuses it. "4 2" gives a period of
        // 6.
        for (const double length : pattern.value_or(std::vector<double>{-1}))
            period += length >= 0 ? length : -1e300;
        const auto length = outlineLength(element, attributes);
        if (!(period >= 1) || !length) {
            return refuse(
                "dashes shorter than a unit, or not in plain numbers, or on an outline that "
                "does not read");
        }
        // A tenth for each repeat of the pattern: a circle of radius 50 has an outline of about
        // 314, so a period of 6 repeats some 52 times and adds about 5.2.
        e.cost += *length / period / 10;
        return true;
    }

    // Paints and clip paths of this document only: url(#id).
    static bool urlsStayInside(std::string_view value, Element& e) {
        // One value may hold several url( parts; each must point to an id and is recorded as a
        // reference.
        for (std::size_t url = value.find("url("); url != std::string_view::npos;
             url = value.find("url(", url + 4)) {
            std::size_t i = url + 4;
            while (i < value.size() && (isSpace(value[i]) || value[i] == '"' || value[i] == '\''))
                ++i;
            if (i == value.size() || value[i] != '#') return false;
            // The id ends at a quote, a bracket or a space, or with the value, so both url(#a) and
            // url('#a') give "a".
            const std::size_t end = std::min(value.find_first_of(")\"' \t\r\n", i), value.size());
            e.references.push_back(value.substr(i + 1, end - i - 1));
        }
        return true;
    }

    std::string_view text_;
    std::size_t at_ = 0;
    std::string problem_;
};

// What the costliest element of the document costs to draw, each reuse
// counted anew, up to just past the bound; nothing for an element that
// draws itself. Depth first without recursion: documents may nest deeper
// than a stack.
std::optional<double> drawingCost(const Scanner& scan) {
    // OnPath marks elements whose sum is still being worked out; meeting one again means that it
    // draws itself. Done elements have their final total and are not walked again.
    enum class State { Unseen, OnPath, Done };
    std::vector<State> state(scan.elements.size(), State::Unseen);
    std::vector<double> total(scan.elements.size(), 0);
    // What an element draws: its children drawn with it, then what it
    // reuses (a reference to no element draws nothing).
    const auto drawn = [&scan](std::size_t element) {
        const Element& e = scan.elements[element];
        std::vector<std::size_t> out;
        for (const std::size_t child : e.children) {
            if (scan.elements[child].drawnWithParent) out.push_back(child);
        }
        for (const std::string_view id : e.references) {
            if (const auto found = scan.byId.find(id); found != scan.byId.end())
                out.push_back(found->second);
        }
        return out;
    };
    // One level of the walk: an element, the list of what it draws, and how far that list has been
    // worked through.
    struct Step {
        std::size_t element;
        std::vector<std::size_t> drawn;
        std::size_t next = 0;
    };
    double costliest = 0;
    // Each element not yet reached serves as a starting point, so definitions that nothing refers
    // to are costed and checked for loops as well.
    for (std::size_t root = 0; root < scan.elements.size(); ++root) {
        if (state[root] != State::Unseen) continue;
        std::vector<Step> path;
        path.push_back({root, drawn(root)});
        state[root] = State::OnPath;
        while (!path.empty()) {
            Step& step = path.back();
            if (step.next < step.drawn.size()) {
                const std::size_t to = step.drawn[step.next++];
                if (state[to] == State::OnPath) return std::nullopt;
                if (state[to] == State::Unseen) {
                    state[to] = State::OnPath;
                    // Adding to `path` may move its contents and leave `step` dangling, so the
                    // loop starts over and fetches it again.
                    path.push_back({to, drawn(to)});
                }
                continue;
            }
            double sum = scan.elements[step.element].cost;
            // By now everything in the list is Done. An element listed twice is added twice, so
            // ten levels that each use the next one twice count the innermost 1024 times without
            // walking it that often.
            for (const std::size_t to : step.drawn) sum += total[to];
            // The cap keeps such doubling from growing without limit, while twice the bound is
            // still large enough for screenSvg to see that it was exceeded.
            total[step.element] = std::min(sum, 2 * SvgScreening::kMaxDrawingCost);
            costliest = std::max(costliest, total[step.element]);
            state[step.element] = State::Done;
            path.pop_back();
        }
    }
    return costliest;
}

}  // namespace

// A fault in the markup, a loop and too high a cost are looked for in that order, and the first
// found becomes `problem`. A text with no elements returns early with no problem set.
SvgScreening screenSvg(std::string_view text) {
    SvgScreening out;
    Scanner scan(text);
    if (!scan.read(out) || scan.elements.empty()) return out;
    const auto cost = drawingCost(scan);
    if (!cost) {
        out.problem = "an element that draws itself";
        return out;
    }
    // Stored before the comparison, so art refused for its cost still reports a figure; because of
    // the cap this is at most twice the bound.
    out.drawingCost = *cost;
    if (*cost > SvgScreening::kMaxDrawingCost) {
        out.problem = "art that would cost more than " +
                      std::to_string(static_cast<long>(SvgScreening::kMaxDrawingCost)) +
                      " to draw, counting each reuse";
    }
    return out;
}

}  // namespace kelvorn
