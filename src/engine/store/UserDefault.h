#pragma once
// The game's key-value settings, answered from memory and written through at once to the
// crash-safe store on disk.

#include <memory>
#include <string>

namespace eng {

class SettingsStore;

class UserDefault {
public:
    static UserDefault* getInstance();
    /// Opens the store in `dir` (the desktop default is defaultDataDir()). Until opened, an
    /// in-memory store answers.
    void openAt(const std::string& dir);
    /// Back to an empty in-memory store (tests).
    void resetInMemory();

    bool getBoolForKey(const char* key) const;
    bool getBoolForKey(const char* key, bool defaultValue) const;
    int getIntegerForKey(const char* key) const;
    int getIntegerForKey(const char* key, int defaultValue) const;
    void setBoolForKey(const char* key, bool value);
    void setIntegerForKey(const char* key, int value);
    SettingsStore& store();

private:
    UserDefault();
    std::unique_ptr<SettingsStore> store_;
};

}  // namespace eng
