/*
 * Turns asset names into paths under one root folder and remembers which names were requested,
 * found, missing or unreadable. Path lookups go through `storedName` and then `underRoot`;
 * `noteRequest` builds on them and updates the records. Nothing here locks.
 */
#include <filesystem>
#include <string_view>

#include "engine/base/Log.h"
#include "engine/media/FileUtils.h"

namespace eng {

FileUtils* FileUtils::getInstance() {
    // Never deleted, so it stays usable while other statics are destroyed at exit.
    static FileUtils* instance = [] {
        auto* files = new FileUtils();
#ifdef CRITTERDRIVE_ASSET_DIR
        files->root_ = CRITTERDRIVE_ASSET_DIR;
#endif
        return files;
    }();
    return instance;
}

void FileUtils::setAssetRoot(const std::string& dir) {
    if (dir == root_) return;
    root_ = dir;
    // These hits were seen under the old root. `missing_` can stay, because `noteRequest` looks on
    // disk again for such names.
    present_.clear();
}

const std::string& FileUtils::getAssetRoot() const { return root_; }

namespace {
std::string underRoot(const std::string& root, const std::string& name) {
    if (!name.empty() && name.front() == '/') return name;
    // With root "assets", "a.png" becomes "assets/a.png"; with no root it stays relative to the
    // working directory.
    if (root.empty()) return name;
    if (root.back() == '/') return root + name;
    return root + "/" + name;
}
}  // namespace

std::string FileUtils::storedName(const std::string& name) const {
    constexpr std::string_view mp3 = ".mp3";
    if (!name.ends_with(mp3)) return name;
    // Ogg Vorbis is half the bytes of MP3 for the same sound, and the mixer tells the formats
    // apart by their content, so only the name changes.
    std::string ogg = name.substr(0, name.size() - mp3.size()) + ".ogg";
    // The error-code overload reports a failed check as false instead of throwing, so the name
    // falls back to the .mp3.
    std::error_code error;
    return std::filesystem::is_regular_file(underRoot(root_, ogg), error) ? ogg : name;
}

std::string FileUtils::fullPathFor(const std::string& name) const { return underRoot(root_, storedName(name)); }

bool FileUtils::isFileExist(const std::string& name) const {
    if (name.empty()) return false;
    std::error_code error;
    return std::filesystem::is_regular_file(fullPathFor(name), error);
}

bool FileUtils::noteRequest(const std::string& name) {
    requested_.insert(name);
    // Found names skip the disk from here on, even if the file is deleted later.
    if (present_.count(name)) return true;
    if (isFileExist(name)) {
        present_.insert(name);
        missing_.erase(name);
        return true;
    }
    if (missing_.insert(name).second) warn("media", "missing file %s", name.c_str());
    return false;
}

bool FileUtils::noteUnreadable(const std::string& name) { return unreadable_.insert(name).second; }

const std::set<std::string>& FileUtils::requestedNames() const { return requested_; }
const std::set<std::string>& FileUtils::missingNames() const { return missing_; }

void FileUtils::clearRecords() {
    // `present_` is left alone: it saves disk checks and is not a record. Names still missing are
    // logged again after this.
    requested_.clear();
    missing_.clear();
    unreadable_.clear();
}

}  // namespace eng
