#pragma once
// The Chartboost interstitial of the main menu and level selection: at set-up the service is
// started, an interstitial for "Default" is cached and the screen becomes the listener; a few
// seconds later the screen asks once to show it, unless one was displayed during this visit
// (`isCBInterShow`). The kit's call-backs are logged; a display sets `isCBInterShow` and cancels
// the screen's pending request; on the main menu a close caches the next one.
//
// A screen gets one AdvertLink, an invisible child that is the kit's Chartboost listener while
// the screen runs; answers arrive through the screen's kit pump (menus/KitPump.h). An
// interstitial is never displayed over a screen that has stopped running.

#include <functional>
#include <string>

#include "engine/Engine.h"
#include "kit/PluginKit.h"

namespace adverts {

/// The advert location of every interstitial call.
inline constexpr const char* kLocation = "Default";

/// What a screen lends its advert call-backs.
struct AdvertScreen {
    /// The main menu caches a new interstitial after a close when none is available.
    bool cachesAfterClose = false;
    /// Cancels the screen's pending interstitial request (null: nothing to cancel).
    std::function<void()> cancelRequest;
};

/// The Chartboost listener and interstitial request of one screen; owned by the screen's scene graph.
class AdvertLink : public eng::Node, public kit::ChartboostListener {
public:
    /// Set-up step: starts the service, caches for "Default", attaches the link (or updates its hooks) as the listener; returns it.
    static AdvertLink* attach(eng::Node* screen, AdvertScreen hooks);
    /// The screen's link, or null when none is attached.
    static AdvertLink* find(const eng::Node* screen);

    /// The delayed request: nothing when `isCBInterShow`, else logs "CLICK 11" and shows a cached "Default" interstitial (no retry when none is).
    void onLoadChartBoostInterstitial();

    /// Logs the location; yes while the screen is shown, no once it is being replaced.
    bool onChartboostShouldDisplay(const std::string& location) override;
    /// Sets `isCBInterShow` and cancels the pending request (first display of the visit); logs.
    void onChartboostDisplay(const std::string& location) override;
    void onChartboostCached(const std::string& location) override;
    void onChartboostDismiss(const std::string& location) override;
    /// Main menu: logs and caches a new "Default" interstitial when none is available; level selection: nothing.
    void onChartboostClose(const std::string& location) override;
    void onChartboostClick(const std::string& location) override;
    void onChartboostReward(const std::string& location, int reward) override;
    void onChartboostFailedToLoad(const std::string& location, unsigned error) override;
    void onChartboostFailToRecordClick(const std::string& location, unsigned error) override;
    void onChartboostConfirmation() override;
    void onChartboostCompleteStore() override;

    /// Entering the running scene makes the link the listener; leaving it, or going away, stops it listening.
    void onEnter() override;
    void onExit() override;
    ~AdvertLink() override;

private:
    AdvertLink() = default;
    AdvertScreen hooks_;
};

}  // namespace adverts
