#pragma once
// The plug-in kit: the social service (login, share dialog, invitations) and interstitial
// adverts. The game talks to these interfaces only; the desktop build installs the local
// service, which answers at once on the main thread and never reaches a network.

#include <functional>
#include <memory>
#include <string>

namespace kit {

/// Start-up settings of the kit. Token and key are secrets of the build: never logged.
struct KitSettings {
    std::string appToken;  ///< 32 hexadecimal digits
    std::string appKey;    ///< 16 hexadecimal digits
    std::string storeName; ///< "all"
    bool flag = true;
};

/// The social service.
class FacebookService {
public:
    virtual ~FacebookService() = default;
    virtual void init() = 0;
    /// True while a user is logged in.
    virtual bool isLoggedIn() const = 0;
};

/// The interstitial advert service.
class ChartboostService {
public:
    virtual ~ChartboostService() = default;
    virtual void init() = 0;
};

/// The kit as a whole: one per process.
class PluginKit {
public:
    virtual ~PluginKit() = default;
    /// Starts the kit with its settings; the result is not examined by the game.
    virtual bool init(const KitSettings& settings) = 0;
    virtual bool isInitialised() const = 0;
    virtual FacebookService& facebook() = 0;
    virtual ChartboostService& chartboost() = 0;

    /// The installed kit (the local service until another is installed).
    static PluginKit& instance();
    static void setInstance(std::unique_ptr<PluginKit> kit);
};

/// The kit settings this build was configured with.
KitSettings buildKitSettings();

}  // namespace kit
