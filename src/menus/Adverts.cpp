/*
 * Runs the Chartboost interstitial for one screen through a child node that the service reports
 * to. Set-up starts caching, a later request shows the interstitial if one is ready, and the
 * call-backs log what happened and decide what follows. The first display sets isCBInterShow,
 * which turns later requests into no-ops while it stays set. Set-up and the request both register
 * the node before they call the service, and leaving the scene or being destroyed unregisters it.
 */
#include "menus/Adverts.h"

#include "core/GameState.h"
#include "menus/KitPump.h"

namespace adverts {
namespace {
constexpr const char* kLogTag = "menus";
constexpr const char* kLinkName = "advertLink";
constexpr int kCachedLogRepeats = 9;

kit::ChartboostService& chartboost() { return kit::PluginKit::instance().chartboost(); }
}  // namespace

// Can be called again for the same screen: the existing link is found by name and keeps its place,
// and only its hooks are replaced, while the start, registration and caching calls run each time.
AdvertLink* AdvertLink::attach(eng::Node* screen, AdvertScreen hooks) {
    chartboost().init();
    AdvertLink* link = find(screen);
    if (!link) {
        link = new AdvertLink();
        link->init();
        link->autorelease();
        link->setName(kLinkName);
        screen->addChild(link);
        menus::ensureKitPump(screen);
    }
    link->hooks_ = std::move(hooks);
    // Listener first: the kit answers the listener registered when a request is made.
    chartboost().setListener(link);
    chartboost().cache(kLocation);
    return link;
}

// The cast also gives null when a child of that name is of another type, so callers need just one
// null check.
AdvertLink* AdvertLink::find(const eng::Node* screen) {
    return screen ? dynamic_cast<AdvertLink*>(screen->getChildByName(kLinkName)) : nullptr;
}

void AdvertLink::onLoadChartBoostInterstitial() {
    if (isCBInterShow) return;
    eng::log(kLogTag, "CLICK 11");
    // The cache was asked for by this screen; make sure the show's answers come back here too.
    chartboost().setListener(this);
    if (chartboost().hasInterstitial(kLocation)) chartboost().show(kLocation);
}

bool AdvertLink::onChartboostShouldDisplay(const std::string& location) {
    eng::log(kLogTag, "Should display: %s", location.c_str());
    return menus::isShown(this);
}

// The flag guards the cancel hook: a second display while it is set is only logged.
void AdvertLink::onChartboostDisplay(const std::string& location) {
    if (!isCBInterShow) {
        isCBInterShow = 1;
        if (hooks_.cancelRequest) hooks_.cancelRequest();
    }
    eng::log(kLogTag, "on display: %s", location.c_str());
}

void AdvertLink::onChartboostCached(const std::string&) {
    for (int i = 0; i < kCachedLogRepeats; ++i)
        eng::log(kLogTag, "Caching.......................................................");
}

void AdvertLink::onChartboostDismiss(const std::string& location) {
    eng::log(kLogTag, "on dismiss: %s", location.c_str());
}

// The hook is tested before the log, so a screen that does not cache after a close leaves no line
// for it.
void AdvertLink::onChartboostClose(const std::string& location) {
    if (!hooks_.cachesAfterClose) return;
    eng::log(kLogTag, "on close: %s", location.c_str());
    if (!chartboost().hasInterstitial(kLocation)) chartboost().cache(kLocation);
}

void AdvertLink::onChartboostClick(const std::string& location) {
    eng::log(kLogTag, "on click: %s", location.c_str());
}

void AdvertLink::onChartboostReward(const std::string& location, int) {
    eng::log(kLogTag, "on reward: %s", location.c_str());
}

void AdvertLink::onChartboostFailedToLoad(const std::string& location, unsigned error) {
    eng::log(kLogTag, "on failed to load: %s ,error number: %u", location.c_str(), error);
}

void AdvertLink::onChartboostFailToRecordClick(const std::string& location, unsigned) {
    eng::log(kLogTag, "on failed to record click: %s", location.c_str());
}

void AdvertLink::onChartboostConfirmation() { eng::log(kLogTag, "on confirmation"); }

void AdvertLink::onChartboostCompleteStore() { eng::log(kLogTag, "on complete store"); }

void AdvertLink::onEnter() {
    eng::Node::onEnter();
    chartboost().setListener(this);
}

void AdvertLink::onExit() {
    chartboost().removeListener(this);
    eng::Node::onExit();
}

// Attaching registers the link even before it enters a running scene, so onExit alone would miss a
// link destroyed without having entered.
AdvertLink::~AdvertLink() { chartboost().removeListener(this); }

}  // namespace adverts
