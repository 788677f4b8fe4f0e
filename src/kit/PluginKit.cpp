/*
 * Holds the one installed kit, builds its start-up settings and strips secrets from text.
 * Redaction goes through the social service first, then replaces the build's token and key.
 */
#include "kit/PluginKit.h"

#include <cctype>

#include "kit/LocalPluginKit.h"

#ifndef CRITTERDRIVE_KIT_TOKEN
#define CRITTERDRIVE_KIT_TOKEN "00000000000000000000000000000000"
#endif
#ifndef CRITTERDRIVE_KIT_KEY
#define CRITTERDRIVE_KIT_KEY "0000000000000000"
#endif

namespace kit {
namespace {
std::unique_ptr<PluginKit>& slot() {
    static std::unique_ptr<PluginKit> kit = std::make_unique<LocalPluginKit>();
    return kit;
}

bool isHex(const std::string& text, std::size_t digits) {
    if (text.size() != digits) return false;
    // The unsigned type matters: isxdigit is undefined for negative character values.
    for (unsigned char c : text)
        if (!std::isxdigit(c)) return false;
    return true;
}
}  // namespace

PluginKit& PluginKit::instance() { return *slot(); }

void PluginKit::setInstance(std::unique_ptr<PluginKit> kit) {
    // The previous kit is destroyed here, so references taken earlier from instance() no longer
    // hold.
    slot() = kit ? std::move(kit) : std::make_unique<LocalPluginKit>();
}

KitSettings buildKitSettings() { return {CRITTERDRIVE_KIT_TOKEN, CRITTERDRIVE_KIT_KEY, "all", true}; }

std::string redactAll(std::string text, const std::vector<std::string>& secrets) {
    static const std::string kRedacted = "[redacted]";
    for (const auto& secret : secrets) {
        // An empty search string matches at every position, so the loop below would never end.
        if (secret.empty()) continue;
        // The search resumes after the inserted text, so a secret such as "red" is not found again
        // inside its own "[redacted]".
        for (auto at = text.find(secret); at != std::string::npos; at = text.find(secret, at + kRedacted.size()))
            text.replace(at, secret.size(), kRedacted);
    }
    return text;
}

std::string PluginKit::redact(std::string text) {
    const KitSettings settings = buildKitSettings();
    return redactAll(facebook().redact(std::move(text)), {settings.appToken, settings.appKey});
}

bool LocalPluginKit::init(const KitSettings& settings) {
    // A wrong shape is only recorded; init succeeds either way.
    wellFormed_ = isHex(settings.appToken, 32) && isHex(settings.appKey, 16);
    storeName_ = settings.storeName;
    flag_ = settings.flag;
    initialised_ = true;
    return true;
}

}  // namespace kit
