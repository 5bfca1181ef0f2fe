// Clip symbols: the frames, labels and timeline children of a clip, as
// declared in the `.clip` files under assets/symbols.
//
// File format, one statement per line (`#` starts a comment):
//
//   symbol NAME frames=N            starts a symbol of N frames (1 if omitted)
//   label NAME FRAME                a named frame
//   stop FRAME...                   the clip stops when it enters these frames
//   art NAME PATH[#ID] [props]      SVG art, PATH below assets/art
//   clip NAME SYMBOL [props]        a nested clip
//   text NAME [props] [style]       a text field
//   key NAME FRAME props            a keyframe of the latest child NAME;
//                                   transforms move linearly between keys
//   end                             closes the symbol
//
// props: frames=A-B (or frames=A; default: every frame) x= y= scale= scaleX=
// scaleY= rotation= alpha= visible=0|1 mouse=0|1. style: text="..." font="..."
// size= color=#RRGGBB align=left|center|right width= bold=0|1 spacing=. NAME
// "-" leaves the child unnamed. Children are stacked in the order declared.
// Numbers are finite and in C notation (1.5, -3, 2e3), each within its range:
// x, y within ±1000000, scales ±1000, rotation ±36000, alpha 0 to 1, size 0
// to 1000, width 0 to 10000, spacing ±1000.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/text_style.hpp"

namespace kelvorn {

struct PlacementTransform {
    double x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0, alpha = 1;
    bool visible = true;
    friend bool operator==(const PlacementTransform&, const PlacementTransform&) = default;
};

enum class ContentKind { Art, Clip, Text };

struct Keyframe {
    int frame = 1;
    PlacementTransform transform;
};

struct Placement {
    std::string name;
    ContentKind kind = ContentKind::Art;
    std::string source;  // art path (with optional #id) or symbol name
    TextStyle textStyle;
    std::string text;
    bool mouseEnabled = true;
    int firstFrame = 1;
    int lastFrame = 1;
    std::vector<Keyframe> keys;  // at least one, ordered by frame
    int line = 0;

    bool activeAt(int frame) const { return frame >= firstFrame && frame <= lastFrame; }
    PlacementTransform transformAt(int frame) const;
};

struct Symbol {
    // Ten minutes at 24 frames a second: room for any animation, and a bound
    // on what a clip keeps per frame.
    static constexpr int kMaxFrames = 14400;

    std::string name;
    std::string file;
    int line = 0;
    int frameCount = 1;
    std::vector<std::pair<std::string, int>> labels;
    std::vector<int> stopFrames;  // ascending
    std::vector<Placement> placements;

    std::optional<int> frameOfLabel(std::string_view label) const;
    // The label of the frame or of the nearest labelled frame before it; "" if none.
    const std::string& labelAt(int frame) const;
    bool stopsAt(int frame) const;
};

// A load error that names the file, line and symbol.
class SymbolError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class SymbolLibrary {
  public:
    // Parses one file's text. `artRoot`, when not empty, is where art paths
    // must exist. Throws SymbolError.
    void parse(std::string_view text, const std::string& fileName, const std::string& artRoot = "");
    // Loads every .clip file of a directory (sorted by name), then links them.
    // A file may hold at most kMaxFileBytes.
    void loadDirectory(const std::string& directory, const std::string& artRoot);
    // Checks references between symbols: every nested clip names a known
    // symbol, no symbol contains itself (directly or through others), clips
    // nest at most kMaxNesting deep, and a clip of any symbol makes at most
    // kMaxObjects display objects (itself and all it places on any frame,
    // nested clips with all theirs). parse() callers call it after the last
    // file.
    void link() const;
    static constexpr int kMaxNesting = 32;
    // Some twenty times the largest scene; a few symbols each placing two of
    // the next would otherwise make billions.
    static constexpr std::size_t kMaxObjects = 200'000;
    static constexpr std::uintmax_t kMaxFileBytes = 16u << 20;

    const Symbol* find(std::string_view name) const;
    const Symbol& get(std::string_view name) const;
    std::vector<std::string> names() const;

  private:
    void checkNesting() const;

    std::unordered_map<std::string, Symbol> symbols_;
};

}  // namespace kelvorn
