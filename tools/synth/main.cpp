// kelvorn-synth: renders every sound of the game's catalogue from its recipe.
//
//   kelvorn-synth --catalogue assets/sounds/catalogue.txt
//                 --recipes assets/sounds/recipes.txt --out build/generated-assets/sounds
//
// Everything is rendered before anything is written, so a bad recipe leaves
// the previous files untouched.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "synth/error.hpp"
#include "synth/render.hpp"

namespace {

namespace fs = std::filesystem;
using kelvorn::synth::CatalogueEntry;

// `sound` points into the loaded catalogue, so the inputs must outlive this and the catalogue must
// not be changed meanwhile.
struct Rendered {
    const CatalogueEntry* sound;
    std::vector<std::uint8_t> bytes;
};

// Replaces whatever the file held before; failure to open, write or close ends in the same error.
void writeFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffered bytes, so the check has to come after it to notice a write that
    // fails only then.
    out.close();
    if (!out) throw kelvorn::synth::SynthError(path.string() + ": cannot be written");
}

// Returns 0 on success and reports failures by throwing SynthError, which main turns into an exit
// code.
int run(const std::string& catalogue, const std::string& recipes, const std::string& outDir,
        const std::vector<std::string>& only, bool checkOnly) {
    const auto inputs = kelvorn::synth::loadInputs(catalogue, recipes);
    // Names are checked before any rendering, so a misspelt one fails at once and isn't silently
    // skipped.
    for (const std::string& name : only) {
        bool known = false;
        for (const CatalogueEntry& e : inputs.catalogue) known = known || e.name == name;
        if (!known)
            throw kelvorn::synth::SynthError("--only " + name + ": not a sound of " + catalogue);
    }
    std::vector<Rendered> rendered;
    for (const CatalogueEntry& sound : inputs.catalogue) {
        // An empty list selects the whole catalogue. Output follows catalogue order, and naming a
        // sound twice still renders it once.
        if (!only.empty() && std::find(only.begin(), only.end(), sound.name) == only.end())
            continue;
        rendered.push_back({&sound, kelvorn::synth::renderWav(inputs, sound)});
    }
    // A check has done all the rendering by now and stops before even the folder is created.
    if (checkOnly) return 0;
    std::error_code ec;
    fs::create_directories(outDir, ec);
    // A folder that already exists is not an error.
    if (ec) throw kelvorn::synth::SynthError(outDir + ": cannot be created: " + ec.message());
    for (const Rendered& r : rendered) writeFile(fs::path(outDir) / r.sound->file, r.bytes);
    return 0;
}

}  // namespace

// Exit codes are 0 for success, 1 for a SynthError and 2 for a missing --out; the parse macro
// returns its own for help and bad options.
int main(int argc, char** argv) {
    CLI::App app{"Renders the game's sounds from their recipes into WAV files."};
    std::string catalogue, recipes, outDir;
    std::vector<std::string> only;
    bool checkOnly = false;
    app.add_option("--catalogue", catalogue, "The sound catalogue (name, file, once|loop per line)")
        ->required()
        ->check(CLI::ExistingFile);
    app.add_option("--recipes", recipes, "The recipe file with one [Name] section per sound")
        ->required()
        ->check(CLI::ExistingFile);
    app.add_option("--out", outDir, "Folder the WAV files are written to (created if missing)");
    app.add_option("--only", only, "Render only these catalogue sounds");
    app.add_flag("--check", checkOnly, "Validate and render, but write nothing");
    CLI11_PARSE(app, argc, argv);
    // Whether --out is needed depends on another flag, so it is tested after parsing and not
    // marked as required.
    if (!checkOnly && outDir.empty()) {
        std::cerr << "kelvorn-synth: --out is required unless --check is given\n";
        return 2;
    }
    try {
        return run(catalogue, recipes, outDir, only, checkOnly);
    } catch (const kelvorn::synth::SynthError& e) {
        std::cerr << "kelvorn-synth: " << e.what() << "\n";
        return 1;
    }
}
