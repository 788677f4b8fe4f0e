#include "menus/ScreenKitLinks.h"

namespace menus {
namespace {
// The key under which MenuScreen schedules its delayed interstitial request.
constexpr const char* kRequestKey = "onLoadChartBoostInterstitial";
}  // namespace

social::SocialLink* attachSocial(MenuScreen& screen) {
    social::SocialScreen hooks;
    // The share reward is the last alert of the screen's set: 3 on the shop screens, 2 on level selection.
    hooks.shareRewardAlert = screen.traits().alerts == AlertSet::Level ? 2 : 3;
    hooks.logsLoginAttempt = screen.kind() == MenuScreen::Kind::ThemeSelection;
    hooks.alertShow = [&screen](int index) { screen.alertShow(index); };
    hooks.setShareButtonPicture = [&screen](const char* picture) {
        if (auto* button = screen.facebookButton()) {
            button->setSelectedImage(picture);
            button->setNormalImage(picture);
        }
    };
    return social::SocialLink::attach(&screen, std::move(hooks));
}

adverts::AdvertLink* attachAdverts(MenuScreen& screen) {
    adverts::AdvertScreen hooks;
    hooks.cachesAfterClose = screen.kind() == MenuScreen::Kind::MainMenu;
    hooks.cancelRequest = [&screen] { screen.unschedule(kRequestKey); };
    return adverts::AdvertLink::attach(&screen, std::move(hooks));
}

}  // namespace menus
