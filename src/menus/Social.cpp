/*
 * Turns presses of a screen's Facebook buttons into kit requests and the kit's answers into boxes,
 * alerts and coins. A press clicks, checks the network, registers this link as listener and then
 * sends the request; the answer comes back later through one of the listener methods. Each of
 * those first asks whether the screen is still shown and otherwise drops the answer, reward
 * included. What differs between screens comes in through the hooks, which are therefore tested
 * before they are called.
 */
#include "menus/Social.h"

#include "core/AdmobHelper.h"
#include "core/GameState.h"
#include "menus/KitPump.h"

// Addresses of the game on the store, on Facebook and on the maker's server; a release build
// passes its own with -D.
#ifndef CRITTERDRIVE_STORE_PAGE_URL
#define CRITTERDRIVE_STORE_PAGE_URL "https://play.google.com/store/apps/details?id=com.tarnholm.wumple"
#endif
#ifndef CRITTERDRIVE_FB_APP_LINK_URL
#define CRITTERDRIVE_FB_APP_LINK_URL "https://fb.me/wumple.critterdrive"
#endif
#ifndef CRITTERDRIVE_PREVIEW_IMAGE_URL
#define CRITTERDRIVE_PREVIEW_IMAGE_URL "https://www.tarnholm.example/critterdrive/share_preview.png"
#endif

namespace social {

// The extern declarations in the header give these three external linkage; without them, const
// pointers at namespace scope would be private to this file.
const char* const kStorePageUrl = CRITTERDRIVE_STORE_PAGE_URL;
const char* const kAppLinkUrl = CRITTERDRIVE_FB_APP_LINK_URL;
const char* const kPreviewImageUrl = CRITTERDRIVE_PREVIEW_IMAGE_URL;

namespace {
constexpr const char* kLogTag = "menus";
constexpr const char* kLinkName = "socialLink";
constexpr const char* kClickSound = "24_sound_level_unlocked.mp3";
constexpr int kInviteReward = 30;

kit::FacebookService& facebook() { return kit::PluginKit::instance().facebook(); }

/// A kit message fit for the log or the screen.
std::string clean(const std::string& message) { return kit::PluginKit::instance().redact(message); }

void click() { eng::AudioEngine::getInstance()->playEffect(kClickSound); }
}  // namespace

kit::ShareRecord shareRecord() {
    kit::ShareRecord record;
    record.kind = kit::ShareRecord::Kind::Link;
    record.link = kStorePageUrl;
    record.title = "Wumple Critterdrive by Tarnholm Studio";
    record.text = "Let's have a some fun with Critterdrive Special for Kids";
    record.image = kPreviewImageUrl;
    return record;
}

// Reads the login state at the time of the call; a login that succeeds later changes the button
// through the setShareButtonPicture hook instead.
const char* loginOrSharePicture() { return facebook().isLoggedIn() ? "BT_Share.png" : "BT_Login.png"; }

// Looks the link up by name first, so a second call for the same screen adds no second child or
// pump and only replaces the hooks.
SocialLink* SocialLink::attach(eng::Node* screen, SocialScreen hooks) {
    SocialLink* link = find(screen);
    if (!link) {
        link = new SocialLink();
        link->init();
        link->autorelease();
        // find() depends on this name; without it every attach would add another link.
        link->setName(kLinkName);
        screen->addChild(link);
        menus::ensureKitPump(screen);
    }
    // Hooks are in place before the link becomes the listener, so no answer can meet the old or
    // empty ones.
    link->hooks_ = std::move(hooks);
    facebook().setListener(link);
    return link;
}

SocialLink* SocialLink::find(const eng::Node* screen) {
    // The cast also yields null when a child of that name is some other type of node.
    return screen ? dynamic_cast<SocialLink*>(screen->getChildByName(kLinkName)) : nullptr;
}

bool SocialLink::online() {
    if (AdmobHelper::isInternetConnected()) return true;
    eng::messageBox("", "Please check internet connection");
    return false;
}

void SocialLink::onDialogLink() {
    eng::log(kLogTag, "##FB %s", "onDialogLink");
    click();
    if (!online()) return;
    // Answers go to the listener registered when the request is made: make sure it is this screen.
    facebook().setListener(this);
    // A logged-out press only starts the login; onLogin does not go on to the share dialog, so
    // sharing takes another press.
    if (!facebook().isLoggedIn()) {
        if (hooks_.logsLoginAttempt) eng::log(kLogTag, "##FB Try To Login %s", "onDialogLink");
        facebook().login();
        return;
    }
    facebook().dialog(shareRecord());
}

void SocialLink::onInviteFriends() {
    click();
    if (!online()) return;
    facebook().setListener(this);
    // Here too a logged-out press ends with the login, and the invitation needs a second one.
    if (facebook().isLoggedIn())
        facebook().inviteFriends(kAppLinkUrl, kPreviewImageUrl);
    else
        facebook().login();
}

void SocialLink::onLogin(bool success, const std::string& message) {
    if (!menus::isShown(this)) return;
    eng::log(kLogTag, "##FB isLogin: %d, error: %s", success ? 1 : 0, clean(message).c_str());
    // A failed login leaves only the log line above: no box, no permission requests, and the
    // button keeps its picture.
    if (!success) return;
    eng::messageBox("", "Successfully Login");
    facebook().requestPublishPermissions({"publish_actions"});
    facebook().requestReadPermissions({"user_friends"});
    if (hooks_.setShareButtonPicture) hooks_.setShareButtonPicture("BT_Share.png");
}

void SocialLink::onSharedSuccess(const std::string& message) {
    if (!menus::isShown(this)) return;
    eng::log(kLogTag, "##FB onSharedSuccess:%s", clean(message).c_str());
    // No coins are added here because the alert pays them; adding them here as well would pay 60
    // instead of 30.
    if (hooks_.alertShow) hooks_.alertShow(hooks_.shareRewardAlert);
}

void SocialLink::onSharedFailed(const std::string& message) {
    if (!menus::isShown(this)) return;
    // Redacted once and kept in a local, so the log and the box show the same text and both
    // c_str() pointers stay valid.
    const std::string text = clean(message);
    eng::log(kLogTag, "##FB onSharedFailed:%s", text.c_str());
    eng::messageBox(text.c_str(), "share failed");
}

void SocialLink::onSharedCancel() {
    if (!menus::isShown(this)) return;
    eng::log(kLogTag, "##FB onSharedCancel");
    eng::messageBox("", "Share cancelled");
}

void SocialLink::onInviteFriendsResult(bool success, const std::string& message) {
    if (!menus::isShown(this)) return;
    // Paid once per successful result, so a balance of 100 becomes 130 whether one friend or five
    // were invited.
    if (success) addCoins(kInviteReward);
    eng::log(kLogTag, "##FB on invite friends %s= '%s'", success ? "ok" : "error", clean(message).c_str());
}

// Pays nothing even on success; the invitation reward belongs to onInviteFriendsResult alone.
void SocialLink::onInviteFriendsWithInviteIdsResult(bool success, const std::string& message) {
    if (!menus::isShown(this)) return;
    eng::log(kLogTag, "##FB on invite friends with invite ids %s= '%s'", success ? "ok" : "error",
             clean(message).c_str());
}

// Registers again because onExit removed the link; a screen that re-enters would otherwise get no
// answers until its next button press.
void SocialLink::onEnter() {
    eng::Node::onEnter();
    facebook().setListener(this);
}

void SocialLink::onExit() {
    facebook().removeListener(this);
    eng::Node::onExit();
}

// Covers a link destroyed without passing through onExit, so the kit is not left with a pointer to
// a dead listener.
SocialLink::~SocialLink() { facebook().removeListener(this); }

}  // namespace social
