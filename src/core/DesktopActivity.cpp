/*
 * Answers the advert, apps-page and network calls on desktop with lambdas that log a line, return
 * the given answer or flip one atomic flag, which the window reads back.
 */
#include "core/DesktopActivity.h"

#include <atomic>

#include "core/AdmobHelper.h"
#include "engine/base/Log.h"
#include "engine/java/StandInJavaBridge.h"

namespace {
std::atomic<bool> bannerShown{false};
}  // namespace

void installDesktopActivityStandIn(bool connected) {
    auto* bridge = dynamic_cast<eng::StandInJavaBridge*>(&eng::JavaBridge::instance());
    if (!bridge) {
        eng::JavaBridge::setInstance(nullptr);
        bridge = &dynamic_cast<eng::StandInJavaBridge&>(eng::JavaBridge::instance());
    }
    bannerShown = false;
    bridge->addVoidMethod(AppActivityClassName, "loadAdmob", [] { eng::log("java", "ads loaded (desktop)"); });
    bridge->addVoidMethod(AppActivityClassName, "showAd", [] { bannerShown = true; });
    bridge->addVoidMethod(AppActivityClassName, "hideAd", [] { bannerShown = false; });
    bridge->addStringMethod(AppActivityClassName, "showMoreApps",
                            [](const std::string& address) { eng::log("java", "more apps: %s", address.c_str()); });
    bridge->addBooleanMethod("com/tarnholm/wumple/Connectivity", "isConnected", [connected] { return connected; });
}

bool desktopBannerShown() { return bannerShown; }
