#pragma once
// What the Facebook buttons of theme, car and level selection do: the login-or-share button
// logs in or opens the share dialog, the invite button invites friends, and the kit's answers
// become message boxes, the share-reward alert, +30 coins for an invitation and the button's
// switch to "BT_Share.png".
//
// A screen gets one SocialLink, an invisible child that is the kit's Facebook listener from its
// attachment until the screen leaves the running scene (or a later screen takes over). The kit's
// answers arrive through the screen's kit pump (menus/KitPump.h); an answer to a screen that has
// gone, or is being replaced, is dropped. Kit messages are redacted before they are logged or shown.

#include <functional>

#include "engine/Engine.h"
#include "kit/PluginKit.h"

namespace social {

/// The store page the shared post links to (a build setting).
extern const char* const kStorePageUrl;
/// The game's Facebook app link for invitations (a build setting).
extern const char* const kAppLinkUrl;
/// The preview image of the post and of invitations, on the maker's server (a build setting).
extern const char* const kPreviewImageUrl;

/// The post the share button publishes: a link to the store page with the game's title and text.
kit::ShareRecord shareRecord();
/// The login-or-share button's picture now: "BT_Share.png" when logged in, else "BT_Login.png".
const char* loginOrSharePicture();

/// What a screen lends its Facebook handlers; the screen keeps ownership of everything.
struct SocialScreen {
    /// Index of the screen's share-reward alert (3 on theme and car selection, 2 on level selection).
    int shareRewardAlert = 0;
    /// Theme selection also logs "##FB Try To Login onDialogLink" before a login from the share button.
    bool logsLoginAttempt = false;
    /// Plays the screen's alert `index`; the share-reward alert itself adds the 30 coins.
    std::function<void(int index)> alertShow;
    /// Gives both pictures of the login-or-share button the file `picture`.
    std::function<void(const char* picture)> setShareButtonPicture;
};

/// The Facebook listener and button handlers of one screen; owned by the screen's scene graph.
class SocialLink : public eng::Node, public kit::FacebookListener {
public:
    /// Attaches the screen's link (or updates the existing one's hooks), registers it as the kit's listener and returns it.
    static SocialLink* attach(eng::Node* screen, SocialScreen hooks);
    /// The screen's link, or null when none is attached.
    static SocialLink* find(const eng::Node* screen);

    /// Login-or-share button: network check, then a login when logged out, else the share dialog.
    void onDialogLink();
    /// Invite button: network check, then an invitation when logged in, else a login.
    void onInviteFriends();

    /// Success: "Successfully Login", the two permission requests and the share picture; failure: a log line.
    void onLogin(bool success, const std::string& message) override;
    /// The share-reward alert (which adds 30 coins).
    void onSharedSuccess(const std::string& message) override;
    /// A "share failed" message box over the kit's (redacted) message.
    void onSharedFailed(const std::string& message) override;
    /// A "Share cancelled" message box.
    void onSharedCancel() override;
    /// +30 coins on success (however many friends were invited); a log line either way.
    void onInviteFriendsResult(bool success, const std::string& message) override;
    /// A log line only.
    void onInviteFriendsWithInviteIdsResult(bool success, const std::string& message) override;

    /// Entering the running scene makes the link the listener; leaving it, or going away, stops it listening.
    void onEnter() override;
    void onExit() override;
    ~SocialLink() override;

private:
    SocialLink() = default;
    /// False (after the "Please check internet connection" box) when there is no network.
    static bool online();
    SocialScreen hooks_;
};

}  // namespace social
