/*
 * Calls static Java methods through the bridge, for adverts, the more-apps page and the connection
 * check. Each call looks its method up by class, name and signature, runs it and then releases the
 * lookup. When a lookup fails, requests are dropped silently and the connection check answers
 * false.
 */
#include "core/AdmobHelper.h"

#include "engine/java/JavaBridge.h"

// Read again at each call, so a changed value applies from the next one.
std::string AppActivityClassName = "com/tarnholm/wumple/AppActivity";

namespace {
constexpr const char* kConnectivityClass = "com/tarnholm/wumple/Connectivity";

void callActivity(const char* method) {
    eng::JavaBridge& bridge = eng::JavaBridge::instance();
    eng::JavaMethodInfo info;
    // The signature "()V" means no arguments and no result, so only such methods can go through
    // this helper.
    if (!bridge.getStaticMethodInfo(info, AppActivityClassName.c_str(), method, "()V")) return;
    bridge.callStaticVoidMethod(info);
    bridge.releaseMethodInfo(info);
}
}  // namespace

void AdmobHelper::loadAdmob() { callActivity("loadAdmob"); }
void AdmobHelper::showAd() { callActivity("showAd"); }
void AdmobHelper::hideAd() { callActivity("hideAd"); }

void AdmobHelper::showMoreApps(const char* address) {
    eng::JavaBridge& bridge = eng::JavaBridge::instance();
    eng::JavaMethodInfo info;
    if (!bridge.getStaticMethodInfo(info, AppActivityClassName.c_str(), "showMoreApps", "(Ljava/lang/String;)V"))
        return;
    bridge.callStaticVoidMethod(info, address);
    bridge.releaseMethodInfo(info);
}

bool AdmobHelper::isInternetConnected() {
    eng::JavaBridge& bridge = eng::JavaBridge::instance();
    eng::JavaMethodInfo info;
    // False therefore means either no connection or no such method; callers cannot tell which.
    if (!bridge.getStaticMethodInfo(info, kConnectivityClass, "isConnected", "()Z")) return false;
    const bool connected = bridge.callStaticBooleanMethod(info);
    bridge.releaseMethodInfo(info);
    return connected;
}
