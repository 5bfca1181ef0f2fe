/*
 * Copies a directory's plain files into memory and back, and reduces file bytes or a whole
 * directory to one hash for comparison. Both hashOf() overloads start from the same offset and
 * feed their data through mix(). The directory version walks a sorted map, so the order in which
 * the file system lists files has no effect.
 */
#include "directory_image.hpp"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace kelvorn::testing::crash {

namespace {

constexpr std::uint64_t kFnvOffset = 14695981039346656037ull;
constexpr std::uint64_t kFnvPrime = 1099511628211ull;

// Takes the running hash, so calls can be chained: hashing two pieces in turn equals hashing them
// joined. Empty data returns the hash unchanged.
std::uint64_t mix(std::uint64_t hash, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * kFnvPrime;
    return hash;
}

platform::Bytes fileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

DirectoryImage readDirectory(const std::filesystem::path& directory) {
    DirectoryImage image;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        // Subdirectories are skipped, not descended into.
        if (!entry.is_regular_file()) continue;
        image.files.emplace(entry.path().filename().string(), fileBytes(entry.path()));
    }
    return image;
}

void writeDirectory(const DirectoryImage& image, const std::filesystem::path& directory) {
    for (const auto& [name, bytes] : image.files) {
        // Files of the same name are overwritten, but others already there would stay, hence the
        // need for an empty directory.
        std::ofstream out(directory / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        if (!out) throw std::runtime_error("cannot write " + (directory / name).string());
    }
}

std::uint64_t hashOf(const platform::Bytes& bytes) {
    return mix(kFnvOffset, bytes.data(), bytes.size());
}

std::uint64_t hashOf(const DirectoryImage& image) {
    std::uint64_t hash = kFnvOffset;
    for (const auto& [name, bytes] : image.files) {
        // Sizes go in too, so that no two listings run together alike.
        const std::uint64_t sizes[] = {name.size(), bytes.size()};
        hash = mix(hash, sizes, sizeof sizes);
        hash = mix(hash, name.data(), name.size());
        hash = mix(hash, bytes.data(), bytes.size());
    }
    return hash;
}

}  // namespace kelvorn::testing::crash
