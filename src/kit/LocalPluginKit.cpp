/*
 * Plays the social and interstitial services in memory. A request notes what it needs, then posts
 * a handler to its service's answer queue; the handler runs at a later pump, changes the service's
 * state and calls the listener. It gets null when the listener has changed since the request, so
 * logins, posts, invitations, permissions and caching take effect outside the null checks, while
 * displaying an interstitial needs a listener's consent.
 */
#include "kit/LocalPluginKit.h"

#include "engine/base/Log.h"

namespace kit {
namespace {
constexpr const char* kLogTag = "kit";
constexpr const char* kNotStartedText = "the social service is not started";
constexpr const char* kNotLoggedInText = "not logged in";
}  // namespace

// --- social service ---

void LocalFacebookService::login() {
    // Copied now, so settings changed before the pump affect only later logins.
    const bool started = initialised_;
    const bool fails = loginFails_;
    std::string token = nextToken_;
    eng::log(kLogTag, "##FB local: login requested");
    answers_.post([this, started, fails, token = std::move(token)](FacebookListener* askedBy) {
        if (!started || fails) {
            if (askedBy) askedBy->onLogin(false, started ? "the login was refused" : kNotStartedText);
            return;
        }
        // The request itself leaves isLoggedIn unchanged until this runs, and the login counts
        // even if its listener has gone.
        loggedIn_ = true;
        sessionToken_ = token;
        if (askedBy) askedBy->onLogin(true, "logged in");
    });
}

void LocalFacebookService::dialog(const ShareRecord& record) {
    std::string failure;
    // The first failing check wins: a link post with an empty link is reported as a failure even
    // when the outcome is set to Cancelled.
    if (!initialised_)
        failure = kNotStartedText;
    else if (record.kind == ShareRecord::Kind::Link ? record.link.empty() : record.image.empty())
        failure = "the post has nothing to share";
    else if (shareOutcome_ == ShareOutcome::Failed)
        failure = shareFailure_;
    const bool cancelled = failure.empty() && shareOutcome_ == ShareOutcome::Cancelled;
    eng::log(kLogTag, "##FB local: share dialog opened");
    answers_.post([this, record, failure, cancelled](FacebookListener* askedBy) {
        if (!failure.empty()) {
            if (askedBy) askedBy->onSharedFailed(failure);
        } else if (cancelled) {
            if (askedBy) askedBy->onSharedCancel();
        } else {
            posts_.push_back(record);
            eng::log(kLogTag, "##FB local: posted \"%s\"", record.title.c_str());
            if (askedBy) askedBy->onSharedSuccess("posted");
        }
    });
}

void LocalFacebookService::inviteFriends(const std::string& appLink, const std::string& /*previewImage*/) {
    std::string failure;
    if (!initialised_)
        failure = kNotStartedText;
    else if (!loggedIn_)
        failure = kNotLoggedInText;
    else if (appLink.empty())
        failure = "no app link to invite to";
    else if (inviteFails_)
        failure = inviteFailure_;
    eng::log(kLogTag, "##FB local: invitation requested");
    answers_.post([this, appLink, failure](FacebookListener* askedBy) {
        // An empty failure text means success here, and the invitation is recorded even with no
        // listener left.
        if (failure.empty()) invitations_.push_back(appLink);
        if (askedBy) askedBy->onInviteFriendsResult(failure.empty(), failure.empty() ? "3 friends invited" : failure);
    });
}

void LocalFacebookService::requestPublishPermissions(const std::vector<std::string>& permissions) {
    requestPermissions("publish", permissions);
}

void LocalFacebookService::requestReadPermissions(const std::vector<std::string>& permissions) {
    requestPermissions("read", permissions);
}

void LocalFacebookService::requestPermissions(const char* kind, const std::vector<std::string>& permissions) {
    // Decided at request time: a login still waiting in the queue does not count, although its
    // answer would run first.
    const bool allowed = initialised_ && loggedIn_;
    eng::log(kLogTag, "##FB local: %s permissions requested", kind);
    answers_.post([this, permissions, allowed](FacebookListener* askedBy) {
        if (allowed) granted_.insert(permissions.begin(), permissions.end());
        if (askedBy) askedBy->onPermission(allowed, allowed ? "granted" : kNotLoggedInText);
    });
}

void LocalFacebookService::setShareOutcome(ShareOutcome outcome, std::string failureMessage) {
    shareOutcome_ = outcome;
    shareFailure_ = std::move(failureMessage);
}

void LocalFacebookService::setInviteFails(bool fails, std::string message) {
    inviteFails_ = fails;
    inviteFailure_ = std::move(message);
}

std::string LocalFacebookService::redact(std::string text) const {
    // The token is the one stored by the latest successful login; setLoggedIn(false) does not
    // clear it, so it is still replaced afterwards.
    return redactAll(std::move(text), {sessionToken_});
}

// --- interstitial service ---

void LocalChartboostService::cache(const std::string& location) {
    ++cacheRequests_;
    // A missing init outranks the configured load error: with 6 set but no init, the listener gets
    // 1.
    const unsigned error = initialised_ ? loadError_ : kNotStarted;
    answers_.post([this, location, error](ChartboostListener* askedBy) {
        if (error != 0) {
            if (askedBy) askedBy->onChartboostFailedToLoad(location, error);
            return;
        }
        cached_.insert(location);
        if (askedBy) askedBy->onChartboostCached(location);
    });
}

void LocalChartboostService::show(const std::string& location) {
    ++showRequests_;
    answers_.post([this, location](ChartboostListener* askedBy) {
        // Checked at the pump, not at the request: a successful cache followed by show before the
        // same pump works, because the cache answer runs first and fills the set.
        if (!hasInterstitial(location)) {
            if (askedBy) askedBy->onChartboostFailedToLoad(location, initialised_ ? kNoAdFound : kNotStarted);
            return;
        }
        // Nobody left to show it over (the screen that asked is gone), or the listener declined:
        // the interstitial stays cached for a later show.
        if (!askedBy || !askedBy->onChartboostShouldDisplay(location)) return;
        // Removed before the call-back, so hasInterstitial is already false inside
        // onChartboostDisplay and the listener can request the next one there.
        cached_.erase(location);
        ++displays_;
        eng::log(kLogTag, "interstitial displayed at \"%s\" (the desktop draws nothing)", location.c_str());
        askedBy->onChartboostDisplay(location);
        // The running pump has already swapped its queue out, so this handler waits for the next
        // one: displayed in pump 1, dismissed and closed in pump 2.
        answers_.post([location](ChartboostListener* current) {
            if (!current) return;
            current->onChartboostDismiss(location);
            current->onChartboostClose(location);
        });
    });
}

// --- the kit ---

void LocalPluginKit::pump() {
    facebook_.pump();
    // Runs second, so an interstitial request made from a social answer is answered within this
    // same call, while a social request made from an interstitial answer waits for the next.
    chartboost_.pump();
}

}  // namespace kit
