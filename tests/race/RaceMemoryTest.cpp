// A hundred races in a row in one process: every race's world, car, camera and listener go with
// it, and resident memory stays flat.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "RaceTestSupport.h"
#include "app/ScreenManager.h"

using namespace racetest;
using testsupport::GameHarness;

namespace {
long residentBytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif
}  // namespace

TEST(RaceMemory, AHundredRacesInARowKeepResidentMemoryFlat) {
    GameHarness game;
    constexpr int kRaces = 100;
    constexpr int kWarmUp = 10;
    long afterWarmUp = 0;
    for (int i = 0; i < kRaces; ++i) {
        HelloWorld* race = startRace(game, 1 + i % 8, 1 + (i / 8) % 8, 1 + i % 9);
        ASSERT_NE(race, nullptr) << "race " << i;
        if (i % 3 == 0) {
            // Leave with pending obstacle freezes on the course and contacts in the list.
            putOnCar(race, race->getCoins()[0]);
            game.frames(1);
        }
        game.down(0, kForwardX, kPedalY);
        holdPedal(game, kForwardX, 20);
        game.up(0);
        if (i + 1 == kWarmUp) afterWarmUp = residentBytes();
    }
    ScreenManager::onLevelSelect();
    arrive(game);
    ASSERT_EQ(runningRace(), nullptr);
    const long end = residentBytes();
    const double growthMiB = double(end - afterWarmUp) / (1024.0 * 1024.0);
    std::printf("[ figures ] resident after %d races %.1f MiB, after %d races %.1f MiB, growth %.2f MiB\n", kWarmUp,
                afterWarmUp / 1048576.0, kRaces, end / 1048576.0, growthMiB);
    if (kSanitized) GTEST_SKIP() << "resident size is not meaningful under AddressSanitizer; its leak check runs at exit";
    // One course alone is about 1.4 MB, so a race that leaked itself would add well over 100 MiB.
    EXPECT_LT(growthMiB, 8.0);
}
