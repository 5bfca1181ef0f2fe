/*
 * Joins the catalogue and the recipes and renders one sound at a time. Parsing checks both files
 * against each other, so that rendering can look a recipe up by name. A render reads the common
 * keys, lets the chosen kind produce the samples, refuses leftover keys, and then sets the level
 * and trims the end.
 */
#include "synth/render.hpp"

#include "synth/error.hpp"
#include "synth/kinds.hpp"
#include "synth/params.hpp"
#include "synth/signal.hpp"
#include "synth/wav.hpp"

namespace kelvorn::synth {
namespace {

// The reference points into `inputs` and must not outlive it. A missing recipe is reported at the
// sound's line in the catalogue, since there is no recipe line to name.
const Section& recipeOf(const SynthInputs& inputs, const CatalogueEntry& sound) {
    for (const Section& s : inputs.recipes.sections)
        if (s.name == sound.name) return s;
    failAt(inputs.catalogueFile, sound.line,
           sound.name + " has no recipe in " + inputs.recipes.file);
}

}  // namespace

SynthInputs parseInputs(std::string_view catalogueText, const std::string& catalogueFile,
                        std::string_view recipesText, const std::string& recipesFile) {
    // Braces evaluate from left to right, so an error in the catalogue is reported before one in
    // the recipes.
    SynthInputs inputs{catalogueFile, parseCatalogue(catalogueText, catalogueFile),
                       parseRecipeText(recipesText, recipesFile)};
    // A recipe for an unknown sound first: a misspelt section name is the
    // likelier mistake than a sound missing from the catalogue.
    for (const Section& s : inputs.recipes.sections) {
        bool listed = false;
        for (const CatalogueEntry& sound : inputs.catalogue)
            listed = listed || sound.name == s.name;
        if (!listed)
            failAt(recipesFile, s.line, "[" + s.name + "] is not a sound of " + catalogueFile);
    }
    // Called only for the error it raises when a sound has no recipe.
    for (const CatalogueEntry& sound : inputs.catalogue) static_cast<void>(recipeOf(inputs, sound));
    return inputs;
}

SynthInputs loadInputs(const std::string& catalogueFile, const std::string& recipesFile) {
    return parseInputs(readTextFile(catalogueFile), catalogueFile, readTextFile(recipesFile),
                       recipesFile);
}

std::vector<double> renderSamples(const SynthInputs& inputs, const CatalogueEntry& sound) {
    Params params = Params::ofSection(recipeOf(inputs, sound), inputs.recipes.file);
    // Tested first so that a missing kind gets its own message; the empty fallback in the next
    // line is then never used.
    if (!params.has("kind")) params.failHere("kind: missing (music, grind, slide, voice or fx)");
    const std::string kind = params.choice("kind", {"music", "grind", "slide", "voice", "fx"}, "");
    // Loudest sample; sounds the game amplifies are made quieter so that
    // their amplified level still fits without clipping.
    const double level = params.number("level", 0.05, 1.0, 0.7);
    const KindRequest request{params, sound.play, sound.name};
    // choice() has let through just the five names, so the last branch can only mean fx.
    std::vector<double> samples = kind == "music"   ? renderMusic(request)
                                  : kind == "grind" ? renderGrind(request)
                                  : kind == "slide" ? renderSlide(request)
                                  : kind == "voice" ? renderVoice(request)
                                                    : renderFx(request);
    // Has to wait until the kind has read its keys, or they would be refused as unknown.
    params.finish();
    normalizePeak(samples, level);
    // A loop is left alone: trimming would change its period, and the fade would leave a dip at
    // each repeat.
    if (sound.play == Play::Once) finishOneShot(samples);
    return samples;
}

std::vector<std::uint8_t> renderWav(const SynthInputs& inputs, const CatalogueEntry& sound) {
    return encodeWav(toPcm16(renderSamples(inputs, sound)), kSampleRate);
}

}  // namespace kelvorn::synth
