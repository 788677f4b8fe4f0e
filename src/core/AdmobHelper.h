#pragma once
// Banner ads, the maker's page of apps and the network check, all served by static Java
// methods of the host application through eng::JavaBridge.

#include <string>

/// Slash-separated class path of the host activity whose static methods serve ads and the maker's page.
extern std::string AppActivityClassName;

/// Static calls into the host activity; holds no state.
class AdmobHelper {
public:
    AdmobHelper() = delete;

    /// Calls the activity's static loadAdmob()V, when it has one.
    static void loadAdmob();
    /// Calls the activity's static showAd()V, when it has one.
    static void showAd();
    /// Calls the activity's static hideAd()V, when it has one.
    static void hideAd();
    /// Calls the activity's static showMoreApps(String)V with the UTF-8 `address`, when it has one.
    static void showMoreApps(const char* address);
    /// True only when com/tarnholm/wumple/Connectivity.isConnected()Z exists and returned true.
    static bool isInternetConnected();
};
