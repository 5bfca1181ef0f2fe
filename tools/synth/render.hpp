// From the catalogue and the recipe file to finished sound files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "synth/catalogue.hpp"
#include "synth/recipe_text.hpp"

namespace kelvorn::synth {

// The two input files, parsed and checked against each other: every
// catalogue sound has exactly one recipe and every recipe a catalogue sound.
struct SynthInputs {
    std::string catalogueFile;
    std::vector<CatalogueEntry> catalogue;
    RecipeText recipes;
};

SynthInputs parseInputs(std::string_view catalogueText, const std::string& catalogueFile,
                        std::string_view recipesText, const std::string& recipesFile);
SynthInputs loadInputs(const std::string& catalogueFile, const std::string& recipesFile);

// The sound's samples in -1..1 at kSampleRate, normalised and finished.
std::vector<double> renderSamples(const SynthInputs& inputs, const CatalogueEntry& sound);

// The complete WAV file of one catalogue sound.
std::vector<std::uint8_t> renderWav(const SynthInputs& inputs, const CatalogueEntry& sound);

}  // namespace kelvorn::synth
