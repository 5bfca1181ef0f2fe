// kelvorn-ink-index: measures the ink extents of every SVG file below an art
// folder, as the game would when it first shows them, and writes the index
// the game reads instead.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <vector>

#include "runtime/art.hpp"
#include "runtime/ink_index.hpp"
#include "whole_file.hpp"

namespace {

namespace fs = std::filesystem;
using namespace kelvorn;

InkIndex measureAll(const fs::path& root) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file() && entry.path().extension() == ".svg")
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    InkIndex index;
    for (const fs::path& file : files) {
        const std::string name = file.lexically_relative(root).generic_string();
        const MeasuredArt art = measureInk(file.string());
        for (const auto& [id, extent] : art.extents) index.add(name, art.textHash, id, extent);
    }
    return index;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Measures the ink extents of the game's art for its start-up."};
    std::string art, out;
    app.add_option("--art", art, "The art folder (assets/art)")
        ->required()
        ->check(CLI::ExistingDirectory);
    app.add_option("--out", out, "The index to write")->required();
    CLI11_PARSE(app, argc, argv);
    try {
        // A build stopped halfway leaves the old index.
        fs::create_directories(fs::path(out).parent_path());
        std::string reason;
        if (!tools::writeWhole(out, measureAll(art).text(), reason))
            throw std::runtime_error("cannot write " + out + (reason.empty() ? "" : ": " + reason));
    } catch (const std::exception& e) {
        std::cerr << "kelvorn-ink-index: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
