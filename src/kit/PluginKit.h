#pragma once
// The plug-in kit: the social service (login, share dialog, invitations, permissions) and
// interstitial adverts. The game talks to these interfaces only. The desktop and browser builds
// install a kit with no social network behind it (kit/DesktopPluginKit.h); the local service
// (kit/LocalPluginKit.h), which never reaches a network either, is the stand-in tests set to
// log in, post, cancel or fail.
//
// Answers. Every request is answered later through the service's listener, never from inside the
// request call. A kit queues its answers and hands them out when the game calls
// `PluginKit::pump()` on the main thread; each menu screen that listens schedules that call for
// every frame it runs (menus/KitPump.h), so answers arrive while the screen that asked is shown,
// and are dropped when the listener has changed since the request (the screen that asked is gone).
//
// Secrets. The application token and key are build settings; the user's access token belongs to
// the service alone and no interface hands it out. Messages coming from a service may still carry
// one (an error that quotes a token), so anything the game logs or shows from the kit first goes
// through `PluginKit::redact`.

#include <memory>
#include <string>
#include <vector>

namespace kit {

/// Start-up settings of the kit. Token and key are secrets of the build: never logged.
struct KitSettings {
    std::string appToken;  ///< 32 hexadecimal digits
    std::string appKey;    ///< 16 hexadecimal digits
    std::string storeName; ///< "all"
    bool flag = true;
};

/// One post for the share dialog.
struct ShareRecord {
    /// The kit's numbering: 1 a link share, 2 a photo share.
    enum class Kind { Link = 1, Photo = 2 };
    Kind kind = Kind::Link;
    std::string link;   ///< the page the post points to (link shares)
    std::string title;  ///< the post's title
    std::string text;   ///< the post's description
    std::string image;  ///< address of the preview picture (the picture itself for photo shares)
};

/// Receives the social service's answers on the main thread; every call-back does nothing unless overridden.
class FacebookListener {
public:
    virtual ~FacebookListener() = default;
    /// A login finished; `message` is the service's text (an error on failure).
    virtual void onLogin(bool /*success*/, const std::string& /*message*/) {}
    /// The share dialog posted.
    virtual void onSharedSuccess(const std::string& /*message*/) {}
    /// The share dialog failed; `message` says why.
    virtual void onSharedFailed(const std::string& /*message*/) {}
    /// The player closed the share dialog without posting.
    virtual void onSharedCancel() {}
    /// An invitation finished; on success at least one friend was invited.
    virtual void onInviteFriendsResult(bool /*success*/, const std::string& /*message*/) {}
    /// An invitation to chosen friends finished.
    virtual void onInviteFriendsWithInviteIdsResult(bool /*success*/, const std::string& /*message*/) {}
    /// A permission request finished; `success` when every permission asked for was granted.
    virtual void onPermission(bool /*success*/, const std::string& /*message*/) {}
};

/// The social service.
class FacebookService {
public:
    virtual ~FacebookService() = default;
    virtual void init() = 0;
    /// True while a user is logged in.
    virtual bool isLoggedIn() const = 0;
    /// Starts a login; answers `onLogin`.
    virtual void login() = 0;
    /// Opens the share dialog with `record`; answers `onSharedSuccess`, `onSharedFailed` or `onSharedCancel`.
    virtual void dialog(const ShareRecord& record) = 0;
    /// Invites friends to the app at `appLink` with the preview picture `previewImage`; answers `onInviteFriendsResult`.
    virtual void inviteFriends(const std::string& appLink, const std::string& previewImage) = 0;
    /// Asks the logged-in user for publish permissions; answers `onPermission`.
    virtual void requestPublishPermissions(const std::vector<std::string>& permissions) = 0;
    /// Asks the logged-in user for read permissions; answers `onPermission`.
    virtual void requestReadPermissions(const std::vector<std::string>& permissions) = 0;
    /// Makes `listener` (not owned; may be null) the one that receives answers from now on.
    virtual void setListener(FacebookListener* listener) = 0;
    /// Clears the listener if it is still `listener` (a listener calls this before it goes away).
    virtual void removeListener(const FacebookListener* listener) = 0;
    /// The registered listener, or null.
    virtual FacebookListener* getListener() const = 0;
    /// `text` with any access token of this service replaced by "[redacted]".
    virtual std::string redact(std::string text) const { return text; }
};

/// Receives the interstitial service's answers on the main thread; every call-back does nothing (or says yes) unless overridden.
class ChartboostListener {
public:
    virtual ~ChartboostListener() = default;
    /// Asked just before an interstitial is displayed at `location`; false keeps it cached and undisplayed.
    virtual bool onChartboostShouldDisplay(const std::string& /*location*/) { return true; }
    /// An interstitial is now displayed at `location`.
    virtual void onChartboostDisplay(const std::string& /*location*/) {}
    /// An interstitial for `location` is cached and can be shown.
    virtual void onChartboostCached(const std::string& /*location*/) {}
    /// The player dismissed the interstitial.
    virtual void onChartboostDismiss(const std::string& /*location*/) {}
    /// The interstitial closed.
    virtual void onChartboostClose(const std::string& /*location*/) {}
    /// The player tapped the interstitial.
    virtual void onChartboostClick(const std::string& /*location*/) {}
    /// The advert reported a reward of `reward`.
    virtual void onChartboostReward(const std::string& /*location*/, int /*reward*/) {}
    /// Loading (caching or showing) for `location` failed with the service's error number `error`.
    virtual void onChartboostFailedToLoad(const std::string& /*location*/, unsigned /*error*/) {}
    /// A tap could not be recorded.
    virtual void onChartboostFailToRecordClick(const std::string& /*location*/, unsigned /*error*/) {}
    /// The player confirmed leaving for the advertised page.
    virtual void onChartboostConfirmation() {}
    /// The advertised store page closed.
    virtual void onChartboostCompleteStore() {}
};

/// The interstitial advert service.
class ChartboostService {
public:
    virtual ~ChartboostService() = default;
    virtual void init() = 0;
    /// Starts loading an interstitial for `location`; answers `onChartboostCached` or `onChartboostFailedToLoad`.
    virtual void cache(const std::string& location) = 0;
    /// True when a cached interstitial for `location` is ready to show now.
    virtual bool hasInterstitial(const std::string& location) const = 0;
    /// Shows the cached interstitial for `location`; answers `onChartboostShouldDisplay`, then `onChartboostDisplay` (or `onChartboostFailedToLoad`).
    virtual void show(const std::string& location) = 0;
    /// Makes `listener` (not owned; may be null) the one that receives answers from now on.
    virtual void setListener(ChartboostListener* listener) = 0;
    /// Clears the listener if it is still `listener`.
    virtual void removeListener(const ChartboostListener* listener) = 0;
    /// The registered listener, or null.
    virtual ChartboostListener* getListener() const = 0;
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
    /// Hands out the answers queued before this call, on the calling (main) thread; answers queued meanwhile wait for the next call.
    virtual void pump() {}
    /// `text` with the build's token and key and the social service's access token replaced by "[redacted]".
    std::string redact(std::string text);

    /// The installed kit (the local service until another is installed).
    static PluginKit& instance();
    /// Installs `kit`; null installs a fresh local service.
    static void setInstance(std::unique_ptr<PluginKit> kit);
};

/// The kit settings this build was configured with.
KitSettings buildKitSettings();

/// `text` with every occurrence of each non-empty `secret` replaced by "[redacted]".
std::string redactAll(std::string text, const std::vector<std::string>& secrets);

}  // namespace kit
