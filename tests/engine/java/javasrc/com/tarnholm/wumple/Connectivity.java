package com.tarnholm.wumple;

/** Test double of the network check: answers what the test set, or throws on request. */
public final class Connectivity {
    private static volatile boolean connected;
    private static volatile boolean throwing;

    private Connectivity() {}

    public static void set(boolean isConnected, boolean throwsInstead) {
        connected = isConnected;
        throwing = throwsInstead;
    }

    public static boolean isConnected() {
        if (throwing) throw new IllegalStateException("network check failed");
        return connected;
    }
}
