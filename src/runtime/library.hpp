// The content library: symbols, art and the classes bound to symbols. Every
// display object made from data comes from here.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "runtime/art.hpp"
#include "runtime/movie_clip.hpp"
#include "runtime/symbol.hpp"
#include "runtime/text_field.hpp"

namespace kelvorn {

class Library {
  public:
    using ClipMaker = std::function<std::shared_ptr<MovieClip>(Library&, const Symbol&)>;

    // Loads assets/symbols/*.clip; art paths are below assets/art. Every art
    // file a symbol names is read and checked now (it exists, its element ids
    // are unique and include the ones asked for), so bad content fails at
    // start-up with the file and line. Throws SymbolError or ArtError.
    // `inkIndex` names the extents of the art measured ahead (ArtLibrary).
    explicit Library(const std::string& assetRoot, const std::string& inkIndex = {});
    // An empty library for tests; add content with symbols().parse().
    Library(SymbolLibrary symbols, const std::string& artRoot);

    SymbolLibrary& symbols() { return symbols_; }
    ArtLibrary& art() { return art_; }
    const std::string& assetRoot() const { return assetRoot_; }

    // Nested clips of this symbol are made by `maker` (a game class) instead
    // of a plain MovieClip.
    void bindClass(const std::string& symbolName, ClipMaker maker);
    // The same for a class made from (library, symbol), as every game class is.
    template <class T>
    void bindClass(const std::string& symbolName) {
        bindClass(symbolName, [](Library& library, const Symbol& symbol) {
            return std::make_shared<T>(library, symbol);
        });
    }

    std::shared_ptr<MovieClip> newClip(const std::string& symbolName);
    // Makes the clip a timeline places for `placement`, standing on `frame`.
    // Its layout (name, transform, touch switch) is set before its class's
    // constructor runs, so whatever the constructor sets wins.
    std::shared_ptr<MovieClip> placeClip(const Placement& placement, int frame);
    std::shared_ptr<ArtObject> newArt(const std::string& reference);
    std::shared_ptr<TextField> newText(const TextStyle& style, const std::string& text);

    // Loads every art file the symbols name; throws naming the symbol's line.
    void checkArt();

    // The layout a clip of `symbol` takes as it is built, when placeClip() is
    // building it; MovieClip's constructor takes it once, before anything else.
    struct Layout {
        const Placement* placement = nullptr;
        int frame = 1;
    };
    Layout takeLayout(const Symbol& symbol);

  private:
    struct PendingLayout {
        const Symbol* symbol = nullptr;
        Layout layout;
    };
    std::shared_ptr<MovieClip> make(const Symbol& symbol);

    std::string assetRoot_;
    SymbolLibrary symbols_;
    ArtLibrary art_;
    std::map<std::string, ClipMaker, std::less<>> makers_;
    PendingLayout pending_;
};

}  // namespace kelvorn
