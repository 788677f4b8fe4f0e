#include "main/InstallPaths.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

std::string installedAssetRoot() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return "";
    const fs::path assets = exe.parent_path().parent_path() / "share" / "critterdrive" / "assets";
    // The manifest is the pack's last file written, so its presence means a whole pack.
    return fs::is_regular_file(assets / "manifest.txt", ec) ? assets.string() : "";
}
