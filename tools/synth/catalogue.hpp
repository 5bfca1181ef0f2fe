// The sound catalogue: which sounds the game has, in which file each one is,
// and whether it plays once or loops. The game reads the same file.
//
//     # name        file          play
//     ClickSound    click.wav     once
//     Main1Sound    main1.wav     loop
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kelvorn::synth {

enum class Play { Once, Loop };

struct CatalogueEntry {
    std::string name;
    std::string file;
    Play play = Play::Once;
    int line = 0;
};

std::vector<CatalogueEntry> parseCatalogue(std::string_view text, const std::string& file);

}  // namespace kelvorn::synth
