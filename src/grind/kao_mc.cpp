#include "grind/kao_mc.hpp"

#include <array>

namespace kelvorn::game {

namespace {

// The expression labels of every character's inner clip, by expression number.
constexpr std::array<const char*, KaoMC::HYOUJOU_NUM_MAX> kHyoujouLabels = {
    "ふつう", "わらい", "おどろき", "いかり", "ぜつぼう"};

}  // namespace

KaoMC::KaoMC(Library& library, const Symbol& symbol) : MovieClip(library, symbol) {
    gotoAndStop(1);
}

MovieClip* KaoMC::expressions() const {
    return child<MovieClip>("_in");
}

MovieClip* KaoMC::mouth() const {
    MovieClip* inner = expressions();
    return inner != nullptr ? inner->child<MovieClip>("_in") : nullptr;
}

void KaoMC::setChara(int n) {
    if (n < 1 || n > CHARA_NUM_MAX) return;
    charaNum = n;
    gotoAndStop(n);
    // The handle is the face's sibling in the mill, in the mill clip and in
    // its miniatures alike.
    if (parent() == nullptr) return;
    if (auto* handle = parent()->child<MovieClip>("handle")) {
        if (auto* look = handle->child<MovieClip>("_in")) look->gotoAndStop(n);
    }
}

void KaoMC::setCharaHyoujou(int shurui) {
    if (shurui < 1 || shurui > HYOUJOU_NUM_MAX) return;
    if (MovieClip* inner = expressions()) {
        inner->gotoAndStop(kHyoujouLabels[static_cast<std::size_t>(shurui - 1)]);
    }
}

void KaoMC::startCharaTalk() {
    if (MovieClip* m = mouth()) m->gotoAndPlay(2);
}

void KaoMC::stopCharaTalk() {
    if (MovieClip* m = mouth()) m->gotoAndStop(1);
}

}  // namespace kelvorn::game
