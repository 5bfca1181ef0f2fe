// Feeds clip files to the symbol parser, the linking of symbols and the
// library that builds clips from them. The input is one or more files, split
// at form feeds. What parses must read back the same after being written out
// again; link() must accept exactly the symbol sets a plain recursive walk
// finds sound; and every clip of a linked set, built by the library with the
// game's art, must show on each frame just the children its symbol places
// there, in their order and layout.
//
// Only the first clips of a set, and not the largest, are built.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "clip_text.hpp"
#include "runtime/library.hpp"
#include "support/fuzz_check.hpp"

namespace {

using namespace kelvorn;
using kelvorn::fuzz::require;

std::vector<std::string_view> filesOf(std::string_view input) {
    std::vector<std::string_view> files;
    for (std::size_t start = 0;;) {
        const std::size_t feed = input.find('\f', start);
        files.push_back(input.substr(start, feed - start));
        if (feed == std::string_view::npos) return files;
        start = feed + 1;
    }
}

std::optional<SymbolLibrary> parseAll(const std::vector<std::string_view>& files) {
    SymbolLibrary symbols;
    try {
        for (std::size_t i = 0; i < files.size(); ++i)
            symbols.parse(files[i], "file" + std::to_string(i) + ".clip");
    } catch (const SymbolError&) {
        return std::nullopt;
    }
    return symbols;
}

void readsBackTheSame(const SymbolLibrary& symbols) {
    std::string text;
    for (const std::string& name : symbols.names()) text += fuzz::clipText(symbols.get(name));
    SymbolLibrary again;
    try {
        again.parse(text, "again.clip");
    } catch (const SymbolError& e) {
        std::fprintf(stderr, "%s\n%s", e.what(), text.c_str());
        require(false, "a parsed symbol set reads back once written out");
    }
    require(again.names() == symbols.names(), "the same symbols read back");
    for (const std::string& name : symbols.names())
        require(fuzz::sameDeclaration(again.get(name), symbols.get(name)),
                "each reads back the same");
}

// How deep clips nest below a symbol and how many objects a clip of it
// makes, by plain recursion (as deep as the symbols are many), or nothing
// for a cycle or an unknown name.
struct Extent {
    int depth = 1;
    double objects = 1;
};

class NestingWalk {
  public:
    explicit NestingWalk(const SymbolLibrary& symbols) : symbols_(symbols) {}

    std::optional<Extent> extent(const std::string& name) {
        const Symbol* s = symbols_.find(name);
        if (s == nullptr) return std::nullopt;
        if (const auto it = known_.find(name); it != known_.end()) return it->second;
        if (!onPath_.insert(name).second) return std::nullopt;
        Extent made;
        for (const Placement& p : s->placements) {
            if (p.kind != ContentKind::Clip) {
                made.objects += 1;
                continue;
            }
            const auto inner = extent(p.source);
            if (!inner) return std::nullopt;
            made.depth = std::max(made.depth, 1 + inner->depth);
            made.objects += inner->objects;
        }
        onPath_.erase(name);
        known_.emplace(name, made);
        return made;
    }

  private:
    const SymbolLibrary& symbols_;
    std::unordered_map<std::string, Extent> known_;
    std::unordered_set<std::string> onPath_;
};

bool linksBySimpleWalk(const SymbolLibrary& symbols) {
    NestingWalk walk(symbols);
    for (const std::string& name : symbols.names()) {
        const auto extent = walk.extent(name);
        if (!extent || extent->depth > SymbolLibrary::kMaxNesting ||
            extent->objects > SymbolLibrary::kMaxObjects) {
            return false;
        }
    }
    return true;
}

bool sameLayout(const DisplayObject& object, const PlacementTransform& t) {
    return object.x == t.x && object.y == t.y && object.scaleX == t.scaleX &&
           object.scaleY == t.scaleY && object.rotation == t.rotation && object.alpha == t.alpha &&
           object.visible == t.visible;
}

// The clip and every clip in it stand on their current frame as declared.
void showsItsFrame(const MovieClip& clip) {
    const Symbol& symbol = *clip.symbol();
    const int frame = clip.currentFrame();
    std::size_t shown = 0;
    for (const Placement& p : symbol.placements) {
        if (!p.activeAt(frame)) continue;
        require(shown < clip.numChildren(), "every placement of the frame is shown");
        const DisplayObject& child = *clip.childAt(shown++);
        require(p.name == "-" || child.name() == p.name, "the child has its placement's name");
        require(sameLayout(child, p.transformAt(frame)),
                "the child stands where the timeline says");
        require(child.mouseEnabled == p.mouseEnabled, "the child takes touches as declared");
        if (const MovieClip* inner = dynamic_cast<const MovieClip*>(&child)) {
            require(inner->symbol()->name == p.source, "a nested clip is of its symbol");
            showsItsFrame(*inner);
        }
    }
    require(shown == clip.numChildren(), "nothing else is shown");
}

// Some frames of a clip: the first few, the labelled and stopping ones, the last.
std::vector<int> framesToVisit(const Symbol& s) {
    std::vector<int> frames;
    for (int f = 1; f <= std::min(s.frameCount, 30); ++f) frames.push_back(f);
    for (const auto& [name, frame] : s.labels) frames.push_back(frame);
    for (const int frame : s.stopFrames) frames.push_back(frame);
    frames.push_back(s.frameCount);
    frames.push_back(1);
    return frames;
}

// Built with the game's own art, which stays loaded from one input to the next.
Library& library() {
    static Library shared(SymbolLibrary{}, KELVORN_FUZZ_ASSET_DIR "/art");
    return shared;
}

// Clips of up to this many objects are built: large ones are as right as
// small ones, and slow.
constexpr double kObjectsToBuild = 5000;

void buildsEveryClip(SymbolLibrary symbols) {
    Library& lib = library();
    lib.symbols() = std::move(symbols);
    const std::vector<std::string> names = lib.symbols().names();
    try {
        lib.checkArt();
    } catch (const ArtError&) {
    }
    NestingWalk walk(lib.symbols());
    for (std::size_t i = 0; i < names.size() && i < 64; ++i) {
        if (walk.extent(names[i])->objects > kObjectsToBuild) continue;
        std::shared_ptr<MovieClip> clip;
        try {
            clip = lib.newClip(names[i]);
            for (const int frame : framesToVisit(*clip->symbol())) {
                clip->gotoAndStop(frame);
                showsItsFrame(*clip);
            }
        } catch (const ArtError&) {
        }
    }
    lib.symbols() = SymbolLibrary{};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::optional<SymbolLibrary> symbols = parseAll(filesOf(input));
    if (!symbols) return 0;
    readsBackTheSame(*symbols);
    bool linked = true;
    try {
        symbols->link();
    } catch (const SymbolError&) {
        linked = false;
    }
    require(linked == linksBySimpleWalk(*symbols), "link() accepts just the sound symbol sets");
    if (linked) buildsEveryClip(std::move(*symbols));
    return 0;
}
