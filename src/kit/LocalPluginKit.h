#pragma once
// The local kit service: keeps the state a real service would report (initialised, logged in,
// an interstitial cached) without any network, so screens that depend on it can run and be
// tested on the desktop. Requests are answered at the next `pump()` (see PluginKit.h); the
// setters below let tests and the desktop choose how the next answers turn out.

#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "kit/PluginKit.h"

namespace kit {

/// Answers queued for one listener slot. An answer goes to the listener registered when it was
/// queued, or to nobody once the slot has changed hands (its handler then sees null and only
/// applies the service's own state change).
template <class Listener>
class AnswerQueue {
public:
    using Answer = std::function<void(Listener* askedBy)>;

    /// Registers `listener` (may be null); a different listener ends every earlier request's claim.
    void setListener(Listener* listener) {
        if (listener == listener_) return;
        listener_ = listener;
        ++generation_;
    }
    /// Clears the slot if it still holds `listener`.
    void removeListener(const Listener* listener) {
        if (listener && listener == listener_) setListener(nullptr);
    }
    /// The registered listener, or null.
    Listener* listener() const { return listener_; }
    /// Queues `answer` for the listener registered now.
    void post(Answer answer) { entries_.push_back({std::move(answer), generation_}); }
    /// Runs the answers queued so far in order; those queued while running wait for the next pump.
    void pump() {
        std::deque<Entry> due;
        due.swap(entries_);
        for (auto& entry : due) entry.answer(entry.generation == generation_ ? listener_ : nullptr);
    }
    /// Answers waiting for a pump.
    std::size_t pending() const { return entries_.size(); }

private:
    struct Entry {
        Answer answer;
        unsigned generation;
    };
    std::deque<Entry> entries_;
    Listener* listener_ = nullptr;
    unsigned generation_ = 0;
};

/// The desktop social service. A login succeeds unless `setLoginFails`; the share dialog
/// posts unless `setShareOutcome` says otherwise; an invitation invites three friends.
class LocalFacebookService : public FacebookService {
public:
    /// How the share dialog ends.
    enum class ShareOutcome { Posted, Cancelled, Failed };

    void init() override { initialised_ = true; }
    bool isLoggedIn() const override { return loggedIn_; }
    void login() override;
    void dialog(const ShareRecord& record) override;
    void inviteFriends(const std::string& appLink, const std::string& previewImage) override;
    void requestPublishPermissions(const std::vector<std::string>& permissions) override;
    void requestReadPermissions(const std::vector<std::string>& permissions) override;
    void setListener(FacebookListener* listener) override { answers_.setListener(listener); }
    void removeListener(const FacebookListener* listener) override { answers_.removeListener(listener); }
    FacebookListener* getListener() const override { return answers_.listener(); }
    std::string redact(std::string text) const override;

    /// True once `init` has run.
    bool isInitialised() const { return initialised_; }
    /// Tests and the desktop stand-in switch the login state at once (no answer is sent).
    void setLoggedIn(bool loggedIn) { loggedIn_ = loggedIn; }
    /// Later logins fail with a message (the desktop's "login fails" setting).
    void setLoginFails(bool fails) { loginFails_ = fails; }
    /// How later share dialogs end; `failureMessage` is the failure's text.
    void setShareOutcome(ShareOutcome outcome, std::string failureMessage = "the post could not be published");
    /// Later invitations fail with `message` (or succeed again when false).
    void setInviteFails(bool fails, std::string message = "no friends could be invited");
    /// The session token the next successful login holds (tests use it to prove it never leaks).
    void setSessionToken(std::string token) { nextToken_ = std::move(token); }
    /// Delivers the queued answers (LocalPluginKit::pump calls it).
    void pump() { answers_.pump(); }
    /// Answers waiting for the next pump.
    std::size_t pendingAnswers() const { return answers_.pending(); }
    /// Records of the posts the dialog published, oldest first.
    const std::vector<ShareRecord>& posts() const { return posts_; }
    /// App links of the invitations sent, oldest first.
    const std::vector<std::string>& invitations() const { return invitations_; }
    /// Permissions granted so far.
    const std::set<std::string>& granted() const { return granted_; }

private:
    void requestPermissions(const char* kind, const std::vector<std::string>& permissions);

    AnswerQueue<FacebookListener> answers_;
    bool initialised_ = false;
    bool loggedIn_ = false;
    bool loginFails_ = false;
    ShareOutcome shareOutcome_ = ShareOutcome::Posted;
    std::string shareFailure_;
    bool inviteFails_ = false;
    std::string inviteFailure_;
    std::string nextToken_ = "local-session-token";
    std::string sessionToken_;
    std::vector<ShareRecord> posts_;
    std::vector<std::string> invitations_;
    std::set<std::string> granted_;
};

/// The desktop interstitial service. A cache makes an interstitial available at the next pump
/// (unless `setLoadError`); a show "displays" it by logging one line, and it closes by itself
/// at the pump after that. Nothing is drawn.
class LocalChartboostService : public ChartboostService {
public:
    /// The error number of a request made before `init`.
    static constexpr unsigned kNotStarted = 1;
    /// The error number of a show with nothing cached.
    static constexpr unsigned kNoAdFound = 6;

    void init() override { initialised_ = true; }
    void cache(const std::string& location) override;
    bool hasInterstitial(const std::string& location) const override { return cached_.count(location) != 0; }
    void show(const std::string& location) override;
    void setListener(ChartboostListener* listener) override { answers_.setListener(listener); }
    void removeListener(const ChartboostListener* listener) override { answers_.removeListener(listener); }
    ChartboostListener* getListener() const override { return answers_.listener(); }

    /// True once `init` has run.
    bool isInitialised() const { return initialised_; }
    /// Later cache requests fail with `error` (0: they succeed again).
    void setLoadError(unsigned error) { loadError_ = error; }
    /// Delivers the queued answers (LocalPluginKit::pump calls it).
    void pump() { answers_.pump(); }
    /// Answers waiting for the next pump.
    std::size_t pendingAnswers() const { return answers_.pending(); }
    /// Cache and show requests received, and interstitials displayed.
    int cacheRequests() const { return cacheRequests_; }
    int showRequests() const { return showRequests_; }
    int displays() const { return displays_; }

private:
    AnswerQueue<ChartboostListener> answers_;
    bool initialised_ = false;
    unsigned loadError_ = 0;
    std::set<std::string> cached_;
    int cacheRequests_ = 0;
    int showRequests_ = 0;
    int displays_ = 0;
};

/// The stand-in kit for tests: a local social network that answers as a real one would and the
/// local interstitial service, pumped together. The game itself runs on DesktopPluginKit.
class LocalPluginKit : public PluginKit {
public:
    bool init(const KitSettings& settings) override;
    bool isInitialised() const override { return initialised_; }
    FacebookService& facebook() override { return facebook_; }
    ChartboostService& chartboost() override { return chartboost_; }
    void pump() override;
    LocalFacebookService& localFacebook() { return facebook_; }
    LocalChartboostService& localChartboost() { return chartboost_; }
    /// The store name and flag it was started with (the secrets are not kept).
    const std::string& storeName() const { return storeName_; }
    bool flag() const { return flag_; }
    /// Whether the token and key it was given had the expected shape.
    bool settingsWellFormed() const { return wellFormed_; }

private:
    bool initialised_ = false;
    bool wellFormed_ = false;
    bool flag_ = false;
    std::string storeName_;
    LocalFacebookService facebook_;
    LocalChartboostService chartboost_;
};

}  // namespace kit
