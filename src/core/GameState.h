#pragma once
// The game's shared state: the progress stored on the device (typed keys, defined only here)
// and the globals the screens and the race share during a run (the runner reports them).
// Values one subsystem hands the next within a frame travel as arguments, not through here.
// Main thread only.

#include <string>
#include <vector>

// --- globals (one instance each for the process; values before the first write as listed) ---

/// Theme being played, 1..8 (1 jungle, 2 city, 3 desert, 4 hill, 5 mountain, 6 candy, 7 ice, 8 beach). Starts 0.
extern int selectedTheme;
/// Car being driven, 1..8. Starts 0.
extern int selectedCar;
/// Level being played, 1..9. Starts 0.
extern int LevelNumber;
/// 1 once the running race has reached the finish flag. Starts 0.
extern int levelClear;
/// Which way the race's car is asked to move. The numbers are the ones the runner reports.
enum class MoveState : int {
    Backward = 0,
    Forward = 2,
    /// Not driven yet in this process.
    NotDriven = 4,
    /// Against an obstacle or the start wall.
    Blocked = 5,
};
/// The forward pedal's phase.
enum class PedalPhase : int {
    /// No longer moving forward.
    Idle = 0,
    Pressed = 1,
    /// Touches ended while pressed; the car coasts until it stops moving forward.
    Released = 2,
};
/// Whether a jump may start.
enum class JumpLock : int {
    Open = 0,
    /// Locked for 2 s after a jump.
    Locked = 11,
};

/// Starts NotDriven.
extern MoveState moveState;
/// Starts Idle.
extern PedalPhase accStop;
/// Starts Open.
extern JumpLock _touchOnGrass;
/// The current course's finish flag is placed and not yet reached. Starts false.
extern bool endFlagStaus;
/// 5 on a 1136 x 640 screen (either orientation), else 0.
extern int indicateDevice;
/// An interstitial advert was shown during this visit of the main menu or level selection.
extern int isCBInterShow;
/// 1 once the main menu's back key opened the exit dialog.
extern int AlertIndex;
/// 20 from closing the exit dialog with "not now" until the main menu re-enabled its touches.
extern int RingIndex;

/// Puts every global back to its value before the first write, the grown-ups' gate's waits
/// included (tests and the runner between games).
void resetGameGlobals();

// --- stored keys ---

/// A stored bool under a fixed key; absent reads false.
struct StoredBool {
    std::string key;
    bool get() const;
    void set(bool value) const;
};
/// A stored int under a fixed key; absent reads 0.
struct StoredInt {
    std::string key;
    int get() const;
    void set(int value) const;
};

namespace stored {
/// First-run defaults have been stored.
extern const StoredBool isFirstTime;
/// Sound effects and music are on.
extern const StoredBool isSound;
/// The coin balance.
extern const StoredInt PhoneCoinValue;
/// Car 1 is owned; always 1 (an int, unlike the other cars' keys).
extern const StoredInt Car0Purchase;
/// Theme selection's demonstration-scroll counter.
extern const StoredInt IsFirstScroll;
/// Theme selection's sharing-hint counter.
extern const StoredInt isFirstTimeNote1;
/// Level selection's hint counter.
extern const StoredInt isFirstTimeNote2;
/// City/desert obstacle alternation: 0 variant 1 next, non-zero variant 2 next.
extern const StoredInt Seq_Obstacle_Theme2;
/// The desktop window's size in windowed mode, points (0: never stored).
extern const StoredInt WindowWidth;
extern const StoredInt WindowHeight;
/// The desktop window was fullscreen when last seen.
extern const StoredBool WindowFullscreen;
/// A parent switched the helping hand off (absent: on, for new and existing players alike).
extern const StoredBool HelpingHandOff;
/// Little driver: the car drives itself and half the screen is the jump button. Absent: off.
extern const StoredBool LittleDriver;
/// A parent switched "links and social" off: more games, Login, Share and Invite are hidden.
extern const StoredBool LinksSocialOff;
/// Number of races started; the forward pedal's hint shows during the first few.
extern const StoredInt RacesStarted;
/// "Car%dPurchase" for a car index 1..7 (car number minus 1).
StoredBool carPurchase(int carIndex);
/// "CC_Theme%d": theme 1..8 is open.
StoredBool themeOpen(int theme);
/// "THEME%d_Level%d": that level of that theme has been completed.
StoredBool levelCompleted(int theme, int level);
/// "THEME%d_Level%d_Stars": the best stars (0..3) earned on that level; absent reads 0 (none yet).
StoredInt levelStars(int theme, int level);

/// Kind and name of every key the game can store, for listings (the runner's state).
struct KeyInfo { std::string key; bool isBool; };
std::vector<KeyInfo> allKeys();
}  // namespace stored

// --- progress rules ---

/// Level 1 is always open; level n (2..9) is open once level n − 1 of the theme is completed.
bool isLevelOpen(int theme, int level);
/// Stores the level as completed (never undone).
void completeLevel(int theme, int level);
/// For t = 1.. while level 9 of theme t is completed, opens theme t + 1 (up to 8).
void applyThemeOpening();
/// Car 1 through "Car0Purchase" (non-zero), cars 2..8 through their bool keys.
bool isCarOwned(int car);
/// Marks car 2..8 as bought (car 1 is always owned).
void setCarOwned(int car);
/// The coin balance.
int coinBalance();
/// The one way the balance changes (race pickups, shares, invitations, purchases): adds `delta`
/// (negative to spend) to the stored balance at once, held between 0 and the largest int so a
/// full purse never wraps round to a debt. Returns the new balance.
int addCoins(int delta);
