/*
 * Checks what a path names and how large it is before reading it in binary, so the caller gets
 * either the whole text or a FileProblem with empty text.
 */
#include "runtime/bounded_file.hpp"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace kelvorn {

BoundedFile readBoundedFile(const std::string& path, std::uintmax_t maxBytes) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    // A status query that fails outright counts as Missing too.
    if (!fs::exists(status)) return {FileProblem::Missing, {}};
    if (!fs::is_regular_file(status)) return {FileProblem::NotAFile, {}};
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) return {FileProblem::Unreadable, {}};
    if (size > maxBytes) return {FileProblem::TooLarge, {}};
    std::ifstream in(path, std::ios::binary);
    std::string text(size, '\0');
    if (!in.read(text.data(), static_cast<std::streamsize>(size)))
        return {FileProblem::Unreadable, {}};
    return {FileProblem::None, std::move(text)};
}

}  // namespace kelvorn
