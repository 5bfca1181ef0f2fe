/*
 * Prefers assets installed next to the program and otherwise uses the folders fixed at build time.
 */
#include "platform/assets/asset_paths.hpp"

#include <filesystem>
#include <system_error>

namespace kelvorn {

AssetPaths findAssetPaths(const std::string& executable) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) self = fs::absolute(executable, ec);
    // A program in /usr/bin looks in /usr/share/kelvorn: one parent_path drops the file name, the
    // other the bin folder.
    const fs::path installed = self.parent_path().parent_path() / "share" / "kelvorn";
    if (fs::is_directory(installed / "assets" / "symbols", ec)) {
        return {(installed / "assets").string(), (installed / "generated").string()};
    }
    return {KELVORN_ASSET_DIR, KELVORN_GENERATED_ASSET_DIR};
}

}  // namespace kelvorn
