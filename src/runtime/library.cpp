/*
 * Turns symbol data into display objects: symbols and art are loaded first, then clips, pictures
 * and text are made on request. A clip comes from the maker bound to its symbol's name, or else is
 * a plain MovieClip. placeClip() parks a layout in pending_, and the MovieClip constructor running
 * inside make() collects it through takeLayout().
 */
#include "runtime/library.hpp"

#include <filesystem>

namespace kelvorn {

Library::Library(const std::string& assetRoot, const std::string& inkIndex)
    : assetRoot_(assetRoot), art_((std::filesystem::path(assetRoot) / "art").string(), inkIndex) {
    symbols_.loadDirectory((std::filesystem::path(assetRoot) / "symbols").string(), art_.root());
    checkArt();
}

Library::Library(SymbolLibrary symbols, const std::string& artRoot)
    : symbols_(std::move(symbols)), art_(artRoot) {}

void Library::bindClass(const std::string& symbolName, ClipMaker maker) {
    makers_[symbolName] = std::move(maker);
}

std::shared_ptr<MovieClip> Library::newClip(const std::string& symbolName) {
    return make(symbols_.get(symbolName));
}

std::shared_ptr<MovieClip> Library::make(const Symbol& symbol) {
    if (const auto it = makers_.find(symbol.name); it != makers_.end())
        return it->second(*this, symbol);
    return std::make_shared<MovieClip>(*this, symbol);
}

std::shared_ptr<MovieClip> Library::placeClip(const Placement& placement, int frame) {
    const Symbol& symbol = symbols_.get(placement.source);
    // Puts the outer pending layout back on return and on a throw alike, so a placeClip() nested
    // in another's construction does not lose it.
    struct Restore {
        PendingLayout& pending;
        PendingLayout outer;
        ~Restore() { pending = outer; }
    } restore{pending_, pending_};
    pending_ = {&symbol, {&placement, frame}};
    std::shared_ptr<MovieClip> clip = make(symbol);
    // takeLayout() clears the pending symbol, so one still set means no clip took the layout.
    if (pending_.symbol == &symbol) {
        // The clip would stand without its name and place; say so now.
        throw ContentError("the class bound to symbol " + symbol.name +
                           " did not build its clip from that symbol");
    }
    return clip;
}

Library::Layout Library::takeLayout(const Symbol& symbol) {
    // Symbols are matched by address. A clip of another symbol gets a null placement and leaves
    // the pending layout where it is.
    if (pending_.symbol != &symbol) return {};
    const Layout layout = pending_.layout;
    // Cleared so that a second clip of the same symbol is not laid out too.
    pending_ = {};
    return layout;
}

std::shared_ptr<ArtObject> Library::newArt(const std::string& reference) {
    return std::make_shared<ArtObject>(art_.get(reference));
}

std::shared_ptr<TextField> Library::newText(const TextStyle& style, const std::string& text) {
    return std::make_shared<TextField>(style, text);
}

void Library::checkArt() {
    for (const std::string& name : symbols_.names()) {
        const Symbol& s = symbols_.get(name);
        for (const Placement& p : s.placements) {
            if (p.kind != ContentKind::Art) continue;
            try {
                // Called for its loading and checks; the result is dropped.
                art_.get(p.source);
            } catch (const ArtError& e) {
                throw ArtError(s.file + ":" + std::to_string(p.line) + ": symbol " + s.name + ": " +
                               e.what());
            }
        }
    }
}

}  // namespace kelvorn
