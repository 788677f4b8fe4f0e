/*
 * Prints start-up timings taken from the monotonic clock. atMain must run first because it sets
 * both stamps: total subtracts gMain, and mark subtracts gLast, which mark and total then move to
 * the current time. With main at 100 ms, a mark at 130 prints 30 and a total at 150 prints 50.
 */
#include "engine/platform/StartupTrace.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace eng::startup {

namespace {
double gMain = 0.0;
double gLast = 0.0;

double clockMs(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}
}  // namespace

bool enabled() {
    static const bool on = [] {
        const char* value = std::getenv("CRITTERDRIVE_STARTUP");
        // Unset, empty and "0" mean off; any other value means on.
        return value && *value && std::strcmp(value, "0") != 0;
    }();
    return on;
}

double nowMs() { return clockMs(CLOCK_MONOTONIC); }

void atMain() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    // Stamped before the printing below, so the cost of that output counts towards the first
    // phase.
    gMain = gLast = double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
    if (!enabled()) return;
    // The process clock counts from the fork, so it holds the launcher's few steps before exec too.
    std::fprintf(stderr, "startup: before main, CPU (exec, loader, constructors): %.2f ms\n",
                 clockMs(CLOCK_PROCESS_CPUTIME_ID));
    std::fprintf(stderr, "startup: main at %lld ns\n", static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec);
}

void mark(const char* name) {
    if (!enabled()) return;
    const double now = nowMs();
    std::fprintf(stderr, "startup: %s: %.2f ms\n", name, now - gLast);
    gLast = now;
}

void report(const char* name, double ms) {
    if (enabled()) std::fprintf(stderr, "startup: %s: %.2f ms\n", name, ms);
}

void total(const char* name) {
    if (!enabled()) return;
    const double now = nowMs();
    std::fprintf(stderr, "startup: %s: %.2f ms\n", name, now - gMain);
    gLast = now;
}

}  // namespace eng::startup
