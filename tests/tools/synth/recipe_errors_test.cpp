// A bad catalogue or recipe is refused with a message naming the file and
// the line to fix, never rendered into a wrong or silent sound.
#include <gtest/gtest.h>

#include <string>

#include "synth/error.hpp"
#include "synth/render.hpp"

namespace kelvorn::synth {
namespace {

constexpr const char* kCatalogue =
    "# name file play\n"
    "TuneSound tune.wav loop\n"
    "HumSound hum.wav once\n";

// A valid pair of recipes; each case below breaks one line of it.
constexpr const char* kValid =
    "[TuneSound]\n"                  // 1
    "kind = music\n"                 // 2
    "tempo = 120\n"                  // 3
    "bar = 4\n"                      // 4
    "part = koto : D5 E5 G5 A5 |\n"  // 5
    "[HumSound]\n"                   // 6
    "kind = voice\n"                 // 7
    "pitch = 200\n"                  // 8
    "syllables = 2\n";               // 9

std::string replaceLine(std::string text, int line, const std::string& with) {
    std::size_t start = 0;
    for (int i = 1; i < line; ++i) start = text.find('\n', start) + 1;
    const std::size_t end = text.find('\n', start);
    return text.replace(start, end - start, with);
}

// Parses and renders everything; returns the error, or "" when accepted.
std::string refusal(const std::string& catalogue, const std::string& recipes) {
    // Rendering sits inside the try too, so a fault that shows only while a sound is rendered
    // counts as a refusal like one from parsing. Any exception other than SynthError escapes and
    // fails the test.
    try {
        const SynthInputs in = parseInputs(catalogue, "catalogue.txt", recipes, "recipes.txt");
        for (const CatalogueEntry& sound : in.catalogue)
            static_cast<void>(renderSamples(in, sound));
    } catch (const SynthError& e) {
        // The text is copied into the returned string before the exception that owns it is gone.
        return e.what();
    }
    return "";
}

// The baseline for the cases below: since the unbroken pair passes, a refusal there comes from the
// one line that was changed.
TEST(RecipeErrors, TheValidRecipesAreAccepted) {
    EXPECT_EQ(refusal(kCatalogue, kValid), "");
}

// `line` is the line to replace, which need not be the line the message names.
struct BadRecipe {
    int line;
    const char* replacement;
    const char* expected;  // must appear in the message
};

TEST(RecipeErrors, EachFaultIsRefusedNamingItsLine) {
    const BadRecipe cases[] = {
        {3, "tempoo = 120", "recipes.txt:3: [TuneSound] unknown key 'tempoo'"},
        {3, "tempo = 500", "recipes.txt:3: [TuneSound] tempo: 500 is outside 30 to 300"},
        {3, "tempo = fast", "recipes.txt:3: [TuneSound] tempo: not a number"},
        {3, "tempo 120", "recipes.txt:3: expected 'key = value'"},
        {3, "kind = music", "recipes.txt:3: [TuneSound] kind: given twice (first on line 2)"},
        {2, "kind = opera", "recipes.txt:2: [TuneSound] kind: 'opera' is not one of"},
        {2, "", "recipes.txt:1: [TuneSound] kind: missing"},
        {5, "part = koto : D5 E5 G5 |",
         "recipes.txt:5: [TuneSound] part: bar 1 has 3 steps, expected 4"},
        {5, "part = koto : D5 E5 H5 A5 |", "recipes.txt:5: [TuneSound] part: 'H5'"},
        {5, "part = kazoo : D5 E5 G5 A5 |",
         "recipes.txt:5: [TuneSound] part: unknown instrument 'kazoo'"},
        {5, "part = koto gian=2 : D5 E5 G5 A5 |",
         "recipes.txt:5: [TuneSound] part unknown key 'gian'"},
        {6, "[TuneSound]", "recipes.txt:6: [TuneSound] already given on line 1"},
        {6, "[DrumSound]", "recipes.txt:6: [DrumSound] is not a sound of catalogue.txt"},
        {7, "kind = slide", "recipes.txt:6: [HumSound] length: missing"},
        {9, "tempo = 120", "recipes.txt:9: [HumSound] unknown key 'tempo'"},
        {4, "barr = 4", "recipes.txt:4: [TuneSound] unknown key 'barr'"},
        {9, "text = ka qi", "recipes.txt:6: [HumSound] text: 'qi' is not a syllable"},
        {9, "syllables = 2.5", "recipes.txt:9: [HumSound] syllables: not a whole number"},
        {1, "kind = music", "recipes.txt:1: entry before the first [section]"},
    };
    for (const BadRecipe& c : cases) {
        const std::string message = refusal(kCatalogue, replaceLine(kValid, c.line, c.replacement));
        // A search rather than a comparison, so `expected` may stop early, as in "is not one of".
        // An accepted recipe gives "", which holds none of these texts and so fails the case.
        EXPECT_NE(message.find(c.expected), std::string::npos)
            << "line " << c.line << " -> '" << c.replacement << "'\n  got: " << message;
    }
}

TEST(RecipeErrors, LoopsMustCloseOnWholeBarsAndTurns) {
    const std::string catalogue = "MillSound mill.wav loop\nTuneSound tune.wav loop\n";
    // Both sections are wrong, but only the first refusal comes back. The mill makes 1.5 x 1 = 1.5
    // turns and is named first; the tune's fault shows once the mill is mended.
    const std::string recipes =
        "[MillSound]\nkind = grind\nturns = 1.5\nlength = 1\n"
        "[TuneSound]\nkind = music\ntempo = 120\npart = koto : D5:3\npart = bass : D3:2\n";
    EXPECT_NE(refusal(catalogue, recipes)
                  .find("recipes.txt:1: [MillSound] turns x length must be a whole number"),
              std::string::npos);
    const std::string wholeTurns = "[MillSound]\nkind = grind\nturns = 2\nlength = 1\n" +
                                   recipes.substr(recipes.find("[Tune"));
    EXPECT_NE(refusal(catalogue, wholeTurns)
                  .find("recipes.txt:9: [TuneSound] part: lasts 2 steps, which does not divide the "
                        "loop's 3"),
              std::string::npos)
        << refusal(catalogue, wholeTurns);
}

TEST(CatalogueErrors, EachFaultIsRefusedNamingItsLine) {
    struct BadCatalogue {
        const char* text;
        const char* expected;
    };
    // The recipes stay valid here and only the catalogue changes. A recipe without a catalogue
    // entry is reported at its header in recipes.txt, while an entry without a recipe is reported
    // at its line in the catalogue.
    const BadCatalogue cases[] = {
        {"TuneSound tune.wav loop\nHumSound hum.wav twice\n",
         "catalogue.txt:2: play must be 'once' or 'loop'"},
        {"TuneSound tune.wav loop\nHumSound Hum.WAV once\n",
         "catalogue.txt:2: file must be a lower-case name"},
        {"TuneSound tune.wav loop\nHumSound tune.wav once\n",
         "catalogue.txt:2: tune.wav already used by TuneSound"},
        {"TuneSound tune.wav loop\n", "recipes.txt:6: [HumSound] is not a sound of catalogue.txt"},
        {"TuneSound tune.wav loop\nHumSound hum.wav once\nBellSound bell.wav once\n",
         "catalogue.txt:3: BellSound has no recipe in recipes.txt"},
    };
    for (const BadCatalogue& c : cases) {
        const std::string message = refusal(c.text, kValid);
        EXPECT_NE(message.find(c.expected), std::string::npos) << c.text << "\n  got: " << message;
    }
}

}  // namespace
}  // namespace kelvorn::synth
