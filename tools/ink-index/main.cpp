// kelvorn-ink-index: measures the ink extents of every SVG file below an art
// folder, as the game would when it first shows them, and writes the index
// the game reads instead.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <vector>

#include "runtime/art.hpp"
#include "runtime/ink_index.hpp"

namespace {

namespace fs = std::filesystem;
using namespace kelvorn;

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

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
        const std::uint64_t hash = InkIndex::hashOf(readText(file));
        for (const auto& [id, extent] : measureInk(file.string()))
            index.add(name, hash, id, extent);
    }
    return index;
}

// Written beside and renamed over: a build stopped halfway leaves the old index.
void writeAtomically(const fs::path& out, const std::string& text) {
    fs::create_directories(out.parent_path());
    const fs::path part = out.string() + ".part";
    {
        std::ofstream file(part, std::ios::binary | std::ios::trunc);
        file << text;
        if (!file.flush()) throw std::runtime_error(part.string() + ": cannot be written");
    }
    fs::rename(part, out);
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
        writeAtomically(out, measureAll(art).text());
    } catch (const std::exception& e) {
        std::cerr << "kelvorn-ink-index: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
