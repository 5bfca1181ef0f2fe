/*
 * Swaps a finished temporary file into place: `file` itself is touched only by the rename, once
 * the flushed stream has been checked.
 */
#include "whole_file.hpp"

#include <fstream>
#include <system_error>

namespace kelvorn::tools {

bool writeWhole(const std::filesystem::path& file, std::string_view text, std::string& reason) {
    auto temporary = file;
    temporary += ".tmp";
    std::error_code error;
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        out.flush();
        if (!out) {
            // The stream gives no cause, so the reason is left empty.
            reason.clear();
            std::filesystem::remove(temporary, error);
            return false;
        }
    }
    std::filesystem::rename(temporary, file, error);
    if (error) {
        // Read before the clean-up, which overwrites `error`.
        reason = error.message();
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

}  // namespace kelvorn::tools
