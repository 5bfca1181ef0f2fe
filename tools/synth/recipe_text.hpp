// The syntax of the recipe file, before any meaning is given to it.
//
//     # a comment line
//     [CatalogueName]
//     key = value
//     part = koto : D5 E5 |
//         G5 A5 |              <- indented lines continue the value above
//
// Each section is the recipe of the catalogue sound it names.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kelvorn::synth {

struct Entry {
    std::string key;
    std::string value;
    int line = 0;
};

struct Section {
    std::string name;
    int line = 0;
    std::vector<Entry> entries;
};

struct RecipeText {
    std::string file;
    std::vector<Section> sections;
};

// `file` is only used to name the place of an error.
RecipeText parseRecipeText(std::string_view text, const std::string& file);

// Reads a whole text file; throws SynthError naming it when it cannot.
std::string readTextFile(const std::string& path);

}  // namespace kelvorn::synth
