#pragma once
// Where asset files are found: names relative to one asset folder, and a record of what
// was asked for (the runner and tests read which names were missing).

#include <set>
#include <string>

namespace eng {

/// Finds asset files by name under one asset folder.
class FileUtils {
public:
    static FileUtils* getInstance();
    /// The folder asset names are relative to.
    void setAssetRoot(const std::string& dir);
    const std::string& getAssetRoot() const;
    /// The file the pack stores for an asset name: the game asks for sounds as "X.mp3", and a
    /// pack that holds "X.ogg" serves that; every other name is its own file.
    std::string storedName(const std::string& name) const;
    /// Full path of the file stored for an asset name (absolute names pass through).
    std::string fullPathFor(const std::string& name) const;
    bool isFileExist(const std::string& name) const;
    /// Every asset name some part of the game asked for since start (or the last clear).
    const std::set<std::string>& requestedNames() const;
    /// Names asked for that did not exist; each is logged once under "media".
    const std::set<std::string>& missingNames() const;
    /// Records a request; logs "missing file <name>" the first time a missing name is asked for. True when it exists.
    bool noteRequest(const std::string& name);
    /// Records a file that exists but cannot be used (no picture, no font); true the first time since the last clear, when the caller logs it.
    bool noteUnreadable(const std::string& name);
    void clearRecords();

private:
    std::string root_;
    std::set<std::string> requested_;
    std::set<std::string> missing_;
    std::set<std::string> unreadable_;
    std::set<std::string> present_;  // names already seen on disk under the current root
};

}  // namespace eng
