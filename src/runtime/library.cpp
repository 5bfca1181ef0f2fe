#include "runtime/library.hpp"

#include <filesystem>

namespace kelvorn {

Library::Library(const std::string& assetRoot)
    : assetRoot_(assetRoot), art_((std::filesystem::path(assetRoot) / "art").string()) {
    symbols_.loadDirectory((std::filesystem::path(assetRoot) / "symbols").string(), art_.root());
    checkArt();
}

Library::Library(SymbolLibrary symbols, const std::string& artRoot)
    : symbols_(std::move(symbols)), art_(artRoot) {}

void Library::bindClass(const std::string& symbolName, ClipMaker maker) {
    makers_[symbolName] = std::move(maker);
}

std::shared_ptr<MovieClip> Library::newClip(const std::string& symbolName) {
    const Symbol& symbol = symbols_.get(symbolName);
    if (const auto it = makers_.find(symbolName); it != makers_.end())
        return it->second(*this, symbol);
    return std::make_shared<MovieClip>(*this, symbol);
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
                art_.get(p.source);
            } catch (const ArtError& e) {
                throw ArtError(s.file + ":" + std::to_string(p.line) + ": symbol " + s.name + ": " +
                               e.what());
            }
        }
    }
}

}  // namespace kelvorn
