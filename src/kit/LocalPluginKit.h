#pragma once
// The local kit service: keeps the state a real service would report (initialised, logged in)
// without any network, so screens that depend on it can run and be tested on the desktop.

#include "kit/PluginKit.h"

namespace kit {

class LocalFacebookService : public FacebookService {
public:
    void init() override { initialised_ = true; }
    bool isLoggedIn() const override { return loggedIn_; }
    bool isInitialised() const { return initialised_; }
    /// Tests and the desktop stand-in switch the login state.
    void setLoggedIn(bool loggedIn) { loggedIn_ = loggedIn; }

private:
    bool initialised_ = false;
    bool loggedIn_ = false;
};

class LocalChartboostService : public ChartboostService {
public:
    void init() override { initialised_ = true; }
    bool isInitialised() const { return initialised_; }

private:
    bool initialised_ = false;
};

class LocalPluginKit : public PluginKit {
public:
    bool init(const KitSettings& settings) override;
    bool isInitialised() const override { return initialised_; }
    FacebookService& facebook() override { return facebook_; }
    ChartboostService& chartboost() override { return chartboost_; }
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
