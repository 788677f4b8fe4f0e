#pragma once
// The kit of the desktop and browser builds, which have no social network: every social request
// fails (a login, the share dialog, an invitation, a permission), answered like any other service
// at the next pump, so the game takes its failure paths and pays nothing. Interstitials come from
// the local service, which draws nothing.

#include <string>
#include <vector>

#include "kit/LocalPluginKit.h"

namespace kit {

/// A social service with no network behind it.
class NoSocialNetwork : public FacebookService {
public:
    /// The message every answer carries.
    static constexpr const char* kNoNetwork = "this game has no social network here";

    void init() override {}
    bool isLoggedIn() const override { return false; }
    void login() override;
    void dialog(const ShareRecord& record) override;
    void inviteFriends(const std::string& appLink, const std::string& previewImage) override;
    void requestPublishPermissions(const std::vector<std::string>& permissions) override;
    void requestReadPermissions(const std::vector<std::string>& permissions) override;
    void setListener(FacebookListener* listener) override { answers_.setListener(listener); }
    void removeListener(const FacebookListener* listener) override { answers_.removeListener(listener); }
    FacebookListener* getListener() const override { return answers_.listener(); }

    /// Delivers the queued answers.
    void pump() { answers_.pump(); }
    /// Requests refused so far (every one of them).
    int refused() const { return refused_; }

protected:
    /// Queues a refusal for the listener registered now.
    void refuse(std::function<void(FacebookListener*)> answer);
    AnswerQueue<FacebookListener> answers_;

private:
    int refused_ = 0;
};

/// The desktop and browser kit: no social network, the local interstitial service.
class DesktopPluginKit : public PluginKit {
public:
    bool init(const KitSettings& settings) override;
    bool isInitialised() const override { return initialised_; }
    FacebookService& facebook() override { return facebook_; }
    ChartboostService& chartboost() override { return chartboost_; }
    void pump() override;
    NoSocialNetwork& social() { return facebook_; }

private:
    bool initialised_ = false;
    NoSocialNetwork facebook_;
    LocalChartboostService chartboost_;
};

}  // namespace kit
