/*
 * Finds the game's files from the running executable's own location, so an installed tree still
 * works after it is moved as a whole. Each lookup checks that a regular file is there before it
 * returns a path, and answers an empty string when it finds none.
 */
#include "main/InstallPaths.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {
// Empty when the link cannot be read; callers test for that before joining anything to it.
fs::path executableDir() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe.parent_path();
}
}  // namespace

std::string installedAssetRoot() {
    const fs::path dir = executableDir();
    if (dir.empty()) return "";
    std::error_code ec;
    // An executable in /usr/games gives /usr/share/critterdrive/assets.
    const fs::path assets = dir.parent_path() / "share" / "critterdrive" / "assets";
    // The manifest is the pack's last file written, so its presence means a whole pack.
    return fs::is_regular_file(assets / "manifest.txt", ec) ? assets.string() : "";
}

std::string windowModulePath() {
    const fs::path dir = executableDir();
    if (dir.empty()) return "";
    std::error_code ec;
#ifdef CRITTERDRIVE_MODULE_DIR
    const fs::path installed = dir / CRITTERDRIVE_MODULE_DIR / "critterdrive-window.so";
    // Normalising folds any ".." steps that the configured module directory brings in.
    if (fs::is_regular_file(installed, ec)) return installed.lexically_normal().string();
#endif
    const fs::path beside = dir / "critterdrive-window.so";
    return fs::is_regular_file(beside, ec) ? beside.string() : "";
}

std::string windowIconPath() {
    std::error_code ec;
    const fs::path dir = executableDir();
    if (!dir.empty()) {
        const fs::path installed = dir.parent_path() / "share/icons/hicolor/128x128/apps/critterdrive.png";
        if (fs::is_regular_file(installed, ec)) return installed.lexically_normal().string();
    }
#ifdef CRITTERDRIVE_ICON_DIR
    const fs::path built = fs::path(CRITTERDRIVE_ICON_DIR) / "critterdrive-128.png";
    if (fs::is_regular_file(built, ec)) return built.string();
#endif
    return "";
}
