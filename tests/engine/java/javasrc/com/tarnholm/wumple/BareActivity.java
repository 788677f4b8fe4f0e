package com.tarnholm.wumple;

/** An activity without the ad methods (and one with the wrong shape). */
public final class BareActivity {
    private BareActivity() {}

    public static int showAd(int unused) { return unused; }
    public void hideAd() {}
}
