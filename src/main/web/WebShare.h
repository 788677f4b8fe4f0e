#pragma once
// The browser's kit: no social network (Login and Invite fail, as on the desktop), but where the
// page offers the browser's own share sheet (Web Share), Share opens it for real with the game's
// post: shared pays as a share does, closed without sharing is "Share cancelled", and anything else
// is "share failed". Without a share sheet the button stays Login and every request fails.

#include "kit/DesktopPluginKit.h"

namespace web {

/// The social service of the page.
class WebShareService : public kit::NoSocialNetwork {
public:
    /// How a share sheet ended (the page reports it).
    enum class Ending { Shared = 0, Cancelled = 1, Failed = 2 };

    /// True while the page offers a share sheet: the login-or-share button then shows Share.
    bool isLoggedIn() const override;
    /// Opens the page's share sheet with the post's title, text and link (no sheet: fails).
    void dialog(const kit::ShareRecord& record) override;
    /// The page's answer to the sheet last opened; dropped when another screen listens by now.
    void ended(Ending ending, const std::string& message);

private:
    kit::FacebookListener* askedBy_ = nullptr;
    bool open_ = false;
};

/// The page's kit: the share sheet service and the local interstitial service.
class WebPluginKit : public kit::PluginKit {
public:
    bool init(const kit::KitSettings&) override { return initialised_ = true; }
    bool isInitialised() const override { return initialised_; }
    kit::FacebookService& facebook() override { return social_; }
    kit::ChartboostService& chartboost() override { return chartboost_; }
    void pump() override;
    WebShareService& social() { return social_; }

private:
    bool initialised_ = false;
    WebShareService social_;
    kit::LocalChartboostService chartboost_;
};

}  // namespace web
