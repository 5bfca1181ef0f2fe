/*
 * Reads app.xml whole and unconverted; a file that does not open yields no characters, hence the
 * empty string.
 */
#include "platform/assets/app_descriptor.hpp"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace kelvorn {

std::string readAppDescriptor(const std::string& assets) {
    std::ifstream in(std::filesystem::path(assets) / "app.xml", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace kelvorn
