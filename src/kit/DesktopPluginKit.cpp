/*
 * Each social request here ends in refuse, which counts it and queues a failure that reaches the
 * listener only when the kit is pumped.
 */
#include "kit/DesktopPluginKit.h"

#include "engine/base/Log.h"

namespace kit {
namespace {
constexpr const char* kLogTag = "kit";
}  // namespace

void NoSocialNetwork::refuse(std::function<void(FacebookListener*)> answer) {
    ++refused_;
    answers_.post([answer = std::move(answer)](FacebookListener* askedBy) {
        // Null when the slot changed after the request: asked at generation 1, removed (2) and
        // registered again (3), even the same listener gets no answer.
        if (askedBy) answer(askedBy);
    });
}

void NoSocialNetwork::login() {
    eng::log(kLogTag, "##FB no social network: login refused");
    refuse([](FacebookListener* l) { l->onLogin(false, kNoNetwork); });
}

void NoSocialNetwork::dialog(const ShareRecord&) {
    eng::log(kLogTag, "##FB no social network: share refused");
    refuse([](FacebookListener* l) { l->onSharedFailed(kNoNetwork); });
}

void NoSocialNetwork::inviteFriends(const std::string&, const std::string&) {
    eng::log(kLogTag, "##FB no social network: invitation refused");
    refuse([](FacebookListener* l) { l->onInviteFriendsResult(false, kNoNetwork); });
}

void NoSocialNetwork::requestPublishPermissions(const std::vector<std::string>&) {
    refuse([](FacebookListener* l) { l->onPermission(false, kNoNetwork); });
}

void NoSocialNetwork::requestReadPermissions(const std::vector<std::string>&) {
    // Same answer as for publish permissions, so a listener cannot tell from it which kind was
    // refused.
    refuse([](FacebookListener* l) { l->onPermission(false, kNoNetwork); });
}

bool DesktopPluginKit::init(const KitSettings&) {
    initialised_ = true;
    return true;
}

void DesktopPluginKit::pump() {
    // A social request made inside one of these answers waits for the next pump.
    facebook_.pump();
    chartboost_.pump();
}

}  // namespace kit
