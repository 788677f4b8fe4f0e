/*
 * Keeps the game's changeable globals in memory and gives typed access to the entries behind
 * eng::UserDefault. A stored handle holds only its key, so each get or set goes through
 * UserDefault. Keys for cars, themes and levels are built from numbers on request, and the
 * progress, ownership and coin rules are worked out from those entries. Completing a level and
 * opening themes are separate steps: applyThemeOpening sees a finished level 9 only once
 * completeLevel has stored it.
 */
#include "core/GameState.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "core/GrownUpsGate.h"
#include "engine/store/UserDefault.h"

int selectedTheme = 0;
int selectedCar = 0;
int LevelNumber = 0;
int levelClear = 0;
MoveState moveState = MoveState::NotDriven;
PedalPhase accStop = PedalPhase::Idle;
JumpLock _touchOnGrass = JumpLock::Open;
bool endFlagStaus = false;
int indicateDevice = 0;
int isCBInterShow = 0;
int AlertIndex = 0;
int RingIndex = 0;

// Repeats the initial values above, so a global added there needs a line here too.
void resetGameGlobals() {
    selectedTheme = 0;
    selectedCar = 0;
    LevelNumber = 0;
    levelClear = 0;
    moveState = MoveState::NotDriven;
    accStop = PedalPhase::Idle;
    _touchOnGrass = JumpLock::Open;
    endFlagStaus = false;
    indicateDevice = 0;
    isCBInterShow = 0;
    AlertIndex = 0;
    RingIndex = 0;
    GrownUpsGate::resetWaits();
}

bool StoredBool::get() const { return eng::UserDefault::getInstance()->getBoolForKey(key.c_str()); }
void StoredBool::set(bool value) const { eng::UserDefault::getInstance()->setBoolForKey(key.c_str(), value); }
int StoredInt::get() const { return eng::UserDefault::getInstance()->getIntegerForKey(key.c_str()); }
void StoredInt::set(int value) const { eng::UserDefault::getInstance()->setIntegerForKey(key.c_str(), value); }

namespace stored {
const StoredBool isFirstTime{"isFirstTime"};
const StoredBool isSound{"isSound"};
const StoredInt PhoneCoinValue{"PhoneCoinValue"};
const StoredInt Car0Purchase{"Car0Purchase"};
const StoredInt IsFirstScroll{"IsFirstScroll"};
const StoredInt isFirstTimeNote1{"isFirstTimeNote1"};
const StoredInt isFirstTimeNote2{"isFirstTimeNote2"};
const StoredInt Seq_Obstacle_Theme2{"Seq_Obstacle_Theme2"};
const StoredInt WindowWidth{"WindowWidth"};
const StoredInt WindowHeight{"WindowHeight"};
const StoredBool WindowFullscreen{"WindowFullscreen"};
const StoredBool HelpingHandOff{"HelpingHandOff"};
const StoredBool LittleDriver{"LittleDriver"};
const StoredBool LinksSocialOff{"LinksSocialOff"};
const StoredInt RacesStarted{"RacesStarted"};

namespace {
// Patterns with one %d ignore the extra argument. The longest key, with two full-width ints, is 39
// characters, so the buffer never cuts one short.
std::string format(const char* pattern, int a, int b = 0) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, a, b);
    return buffer;
}
}  // namespace

// The index is one below the car number: car 2 is stored under Car1Purchase, car 8 under
// Car7Purchase.
StoredBool carPurchase(int carIndex) { return {format("Car%dPurchase", carIndex)}; }
StoredBool themeOpen(int theme) { return {format("CC_Theme%d", theme)}; }
StoredBool levelCompleted(int theme, int level) { return {format("THEME%d_Level%d", theme, level)}; }
StoredInt levelStars(int theme, int level) { return {format("THEME%d_Level%d_Stars", theme, level)}; }

// The flag beside each key is true for a bool entry and false for an int. The list is kept by
// hand, so a new handle must be added here as well.
std::vector<KeyInfo> allKeys() {
    std::vector<KeyInfo> keys = {
        {isFirstTime.key, true},         {isSound.key, true},
        {PhoneCoinValue.key, false},     {Car0Purchase.key, false},
        {IsFirstScroll.key, false},      {isFirstTimeNote1.key, false},
        {isFirstTimeNote2.key, false},   {Seq_Obstacle_Theme2.key, false},
        {WindowWidth.key, false},        {WindowHeight.key, false},
        {WindowFullscreen.key, true},    {HelpingHandOff.key, true},
        {LittleDriver.key, true},        {LinksSocialOff.key, true},
        {RacesStarted.key, false},
    };
    for (int i = 1; i <= 7; ++i) keys.push_back({carPurchase(i).key, true});
    for (int t = 1; t <= 8; ++t) keys.push_back({themeOpen(t).key, true});
    for (int t = 1; t <= 8; ++t)
        for (int l = 1; l <= 9; ++l) keys.push_back({levelCompleted(t, l).key, true});
    for (int t = 1; t <= 8; ++t)
        for (int l = 1; l <= 9; ++l) keys.push_back({levelStars(t, l).key, false});
    return keys;
}
}  // namespace stored

// Looks only at the previous level's flag, not at whether the theme is open; level 5 needs level 4
// completed.
bool isLevelOpen(int theme, int level) {
    if (level == 1) return true;
    if (level < 2 || level > 9) return false;
    return stored::levelCompleted(theme, level - 1).get();
}

void completeLevel(int theme, int level) { stored::levelCompleted(theme, level).set(true); }

void applyThemeOpening() {
    for (int t = 1; t <= 8; ++t) {
        // Stops at the first unfinished theme: with themes 1 and 3 finished but not 2, only theme
        // 2 is opened.
        if (!stored::levelCompleted(t, 9).get()) break;
        if (t + 1 <= 8) stored::themeOpen(t + 1).set(true);
    }
}

bool isCarOwned(int car) {
    // Car 1 has an int entry of its own, which setCarOwned leaves alone.
    if (car == 1) return stored::Car0Purchase.get() != 0;
    if (car < 2 || car > 8) return false;
    return stored::carPurchase(car - 1).get();
}

void setCarOwned(int car) {
    if (car >= 2 && car <= 8) stored::carPurchase(car - 1).set(true);
}

int coinBalance() { return stored::PhoneCoinValue.get(); }

int addCoins(int delta) {
    // Summed in 64 bits so the addition cannot overflow before the clamp. A balance of 50 with a
    // delta of -80 stores and returns 0, so the shortfall is not reported.
    const std::int64_t sum = std::int64_t(stored::PhoneCoinValue.get()) + delta;
    const int balance = int(std::clamp<std::int64_t>(sum, 0, std::numeric_limits<int>::max()));
    stored::PhoneCoinValue.set(balance);
    return balance;
}
