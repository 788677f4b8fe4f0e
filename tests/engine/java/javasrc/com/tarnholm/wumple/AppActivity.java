package com.tarnholm.wumple;

import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.List;

/** Test double of the host activity: records every static call the game makes. */
public final class AppActivity {
    private static final List<String> calls = new ArrayList<>();
    private static int callCount;
    private static byte[] lastAddress = new byte[0];
    private static Thread lastCaller;

    private AppActivity() {}

    private static void record(String call) {
        calls.add(call);
        ++callCount;
        lastCaller = Thread.currentThread();
    }

    public static synchronized void loadAdmob() { record("loadAdmob"); }
    public static synchronized void showAd() { record("showAd"); }
    public static synchronized void hideAd() { record("hideAd"); }

    public static synchronized void showMoreApps(String address) {
        record("showMoreApps " + address);
        lastAddress = address.getBytes(StandardCharsets.UTF_8);
    }

    /** The calls since the last take, one per line; forgets them. */
    public static synchronized String takeCalls() {
        String joined = String.join("\n", calls);
        calls.clear();
        return joined;
    }

    public static synchronized int callCount() { return callCount; }
    /** The last showMoreApps address as UTF-8 bytes, so the test sees exactly what Java received. */
    public static synchronized byte[] lastAddressUtf8() { return lastAddress; }
    public static synchronized boolean lastCallerAlive() { return lastCaller != null && lastCaller.isAlive(); }

    public static synchronized void reset() {
        calls.clear();
        callCount = 0;
        lastAddress = new byte[0];
        lastCaller = null;
    }
}
