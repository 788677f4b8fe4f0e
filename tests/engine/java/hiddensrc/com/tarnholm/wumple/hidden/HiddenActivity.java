package com.tarnholm.wumple.hidden;

/** Reachable only through a class loader, as app classes are from a native thread on Android. */
public final class HiddenActivity {
    private static int shown;

    private HiddenActivity() {}

    public static synchronized void showAd() { ++shown; }
    public static synchronized int shownCount() { return shown; }
}
