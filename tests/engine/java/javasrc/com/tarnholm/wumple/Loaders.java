package com.tarnholm.wumple;

import java.io.File;
import java.net.MalformedURLException;
import java.net.URL;
import java.net.URLClassLoader;

/** Makes class loaders that see classes outside the class path. */
public final class Loaders {
    private Loaders() {}

    public static ClassLoader over(String directory) throws MalformedURLException {
        return new URLClassLoader(new URL[] {new File(directory).toURI().toURL()}, Loaders.class.getClassLoader());
    }
}
