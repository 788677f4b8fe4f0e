/*
 * Answers typed settings lookups by forwarding them to one owned SettingsStore, which starts in
 * memory and is replaced whole when a folder is opened or the settings are reset, so a reference
 * taken from store() must not be kept across either call.
 */
#include "engine/store/UserDefault.h"

#include "engine/store/SettingsStore.h"

namespace eng {

UserDefault::UserDefault() : store_(SettingsStore::inMemory()) {}

UserDefault* UserDefault::getInstance() {
    static UserDefault instance;
    return &instance;
}

void UserDefault::openAt(const std::string& dir) {
    // Closed before reopening: one store per file, and reopening the same folder is allowed.
    store_.reset();
    store_ = SettingsStore::open(dir);
}

void UserDefault::resetInMemory() {
    store_.reset();
    store_ = SettingsStore::inMemory();
}

bool UserDefault::getBoolForKey(const char* key) const { return getBoolForKey(key, false); }

bool UserDefault::getBoolForKey(const char* key, bool defaultValue) const {
    // has() is asked first so that a stored false is returned as such; the caller's default stands
    // in only for a null or absent key.
    if (!key || !store_->has(key)) return defaultValue;
    return store_->getBool(key);
}

int UserDefault::getIntegerForKey(const char* key) const { return getIntegerForKey(key, 0); }

int UserDefault::getIntegerForKey(const char* key, int defaultValue) const {
    if (!key || !store_->has(key)) return defaultValue;
    return store_->getInt(key);
}

void UserDefault::setBoolForKey(const char* key, bool value) {
    if (key) store_->setBool(key, value);
}

void UserDefault::setIntegerForKey(const char* key, int value) {
    if (key) store_->setInt(key, value);
}

SettingsStore& UserDefault::store() { return *store_; }

}  // namespace eng
