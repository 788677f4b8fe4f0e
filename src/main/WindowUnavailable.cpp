// Stand-in for builds without the window backend: both entry points explain what is missing.

#include <iostream>

#include "main/Window.h"

int runWindow(const runner::Options&, bool, const WindowStart&) {
    std::cerr << "critterdrive: this build has no window backend; use the headless runner: "
                 "build/critterdrive --headless --script FILE\n";
    return 1;
}

bool attachOffscreenRenderer(runner::Runner&, const runner::Options&) {
    std::cerr << "critterdrive: this build has no offscreen rendering (--render)\n";
    return false;
}
