#include <filesystem>

#include "engine/base/Log.h"
#include "engine/media/FileUtils.h"

namespace eng {

FileUtils* FileUtils::getInstance() {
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
    present_.clear();
}

const std::string& FileUtils::getAssetRoot() const { return root_; }

std::string FileUtils::fullPathFor(const std::string& name) const {
    if (!name.empty() && name.front() == '/') return name;
    if (root_.empty()) return name;
    if (root_.back() == '/') return root_ + name;
    return root_ + "/" + name;
}

bool FileUtils::isFileExist(const std::string& name) const {
    if (name.empty()) return false;
    std::error_code error;
    return std::filesystem::is_regular_file(fullPathFor(name), error);
}

bool FileUtils::noteRequest(const std::string& name) {
    requested_.insert(name);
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
    requested_.clear();
    missing_.clear();
    unreadable_.clear();
}

}  // namespace eng
