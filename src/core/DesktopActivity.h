#pragma once
// The desktop game's stand-in for the Android activity: the same static methods AdmobHelper
// calls, registered on the StandInJavaBridge with behaviour a desktop window can show.

/// Registers on the process's StandInJavaBridge (putting a fresh one in place if another bridge is installed) the activity's loadAdmob/showAd/hideAd/showMoreApps under AppActivityClassName and Connectivity.isConnected answering `connected`; hides the banner.
void installDesktopActivityStandIn(bool connected);

/// Whether the desktop banner strip should be drawn (showAd sets it, hideAd clears it).
bool desktopBannerShown();
