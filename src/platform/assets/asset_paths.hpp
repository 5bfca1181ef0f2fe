// Where the game's assets are: the hand-made ones (art, symbols, texts) and
// the ones the build generates (sounds). An installed game finds them beside
// its binary; a game run from the build tree uses the source tree's.
#pragma once

#include <string>

namespace kelvorn {

struct AssetPaths {
    std::string assets;     // art/, symbols/, texts
    std::string generated;  // sounds/, art/ink-index.txt

    // The ink extents of the art, measured at build time.
    std::string inkIndex() const { return generated + "/art/ink-index.txt"; }
};

// `executable` is argv[0] or /proc/self/exe; the build-tree paths are the fall-back.
AssetPaths findAssetPaths(const std::string& executable);

}  // namespace kelvorn
