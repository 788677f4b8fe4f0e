package com.tarnholm.wumple;

/** An activity whose every method throws, as a broken ad library would. */
public final class ThrowingActivity {
    private ThrowingActivity() {}

    public static void loadAdmob() { throw new RuntimeException("loadAdmob broke"); }
    public static void showAd() { throw new RuntimeException("showAd broke"); }
    public static void hideAd() { throw new RuntimeException("hideAd broke"); }
    public static void showMoreApps(String address) { throw new IllegalArgumentException("bad address " + address); }
}
