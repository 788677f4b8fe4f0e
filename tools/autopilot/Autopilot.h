#pragma once
// The autopilot: a small player that finishes races the way a child would, with nothing but the
// on-screen buttons. It drives the game in-process through the headless runner, one frame of
// fixed time at a time, putting fingers down and up at the design points of the forward pedal,
// the back pedal and the jump button, and reads only what the screen shows (where the car is, how
// fast it goes, whether the flag is reached, whether the jump button answers).
//
// A strategy is a rule for what to do when the car stalls: how long to back up, where to jump
// on the way back to the stall point, whether the forward finger stays down through the jump, and
// whether a second jump follows in the air. A race is tried with a list of strategies in turn
// until one reaches the flag; every input the winning (or last) attempt made is kept as a runner
// script, so `critterdrive --headless --script` replays it frame for frame.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Types.h"

namespace autopilot {

/// How a strategy plays: searching over what to do at a stall, or as a small child does, who
/// never looks at the car.
enum class Style {
    /// Jumps, backs up and runs up at a stall, by the timings below.
    Searching,
    /// Holds the forward pedal and nothing else.
    ForwardOnly,
    /// Holds the forward pedal, taps jump at random intervals, now and then lifts the forward
    /// finger for a moment or taps somewhere else on the screen (by the child timings below).
    Child,
};

/// What the player does when the car stalls. Durations in seconds of game time, distances in metres.
struct Strategy {
    std::string name;
    Style style = Style::Searching;
    /// Child: seconds between jump taps, between forward lifts and their length, between stray taps.
    float jumpGapMin = 0.3f, jumpGapMax = 3.0f;
    float liftGapMin = 4.0f, liftGapMax = 12.0f;
    float liftMin = 0.2f, liftMax = 1.0f;
    float strayGapMin = 3.0f, strayGapMax = 10.0f;
    /// The car counts as stalled once its speed stays under `stallSpeed` for `stallSeconds`.
    float stallSpeed = 2.0f;
    float stallSeconds = 0.5f;
    /// Every `backupEvery`-th try at one spot backs up first (1: every try, 0: never).
    int backupEvery = 4;
    /// Back-up time, drawn uniformly from [backupMin, backupMax] each time.
    float backupMin = 0.7f;
    float backupMax = 0.7f;
    /// After backing up, drive forward again and jump `jumpLead` metres before the stall point
    /// (drawn from [leadMin, leadMax]); with no back-up the jump comes at once.
    float leadMin = 0.0f;
    float leadMax = 0.0f;
    /// Keep the forward finger on its pedal through the jump; else lift it for `liftSeconds`.
    bool holdForwardThroughJump = true;
    float liftSeconds = 0.5f;
    /// Frames with no finger on either pedal when moving from one pedal to the other (a child's
    /// finger leaves one button before it reaches the next).
    int pedalGapFrames = 0;
    /// Jump as soon as the front of the car comes within `jumpAhead` metres of an obstacle in
    /// sight (0: only jump when stalled).
    float jumpAhead = 0.0f;
    /// Tap jump again as soon as the lock opens while still in the air from the first jump.
    bool secondJump = false;
    /// Seed of the strategy's own random choices.
    std::uint64_t seed = 1;
};

/// The plain strategy first, then the searched variants, in the order a race tries them.
std::vector<Strategy> strategies();
/// The strategies that play as a small child does ("forward only", "child"); never searched.
std::vector<Strategy> childStrategies();

/// One race to play.
struct Race {
    int theme = 1;
    int car = 1;
    int level = 1;
    eng::Size size{1024.0f, 768.0f};
    std::uint64_t gameSeed = 1;
    /// Game time allowed from the start of the race to the flag.
    double limitSeconds = 300.0;
    /// An attempt that gets no metre further than before for this long gives up (so the search
    /// moves on to the next strategy); 0 never gives up before the limit.
    double giveUpSeconds = 0.0;
    /// Prints the car's state (position, speed, tilt, motors, pedals) every quarter second to stderr.
    bool trace = false;
    /// Stored before the race: a parent switched the helping hand off; the little driver's mode.
    bool helpingHandOff = false;
    bool littleDriver = false;
};

/// What one attempt at a race came to.
struct Outcome {
    bool finished = false;
    double seconds = 0;    ///< game time to the flag (or until given up)
    int jumps = 0;         ///< jump taps that started a jump
    int backups = 0;       ///< back-ups made
    float furthest = 0;    ///< metres
    float flagX = 0;       ///< metres
    float stuckX = 0;      ///< the last spot the car stalled at, metres
    int triesAtStuck = 0;  ///< tries made at that spot
    std::string why;       ///< for a failure: what stopped it
    std::string strategy;  ///< the strategy played
    /// How often the helping hand rolled the car back, popped obstacles, pushed the car uphill and
    /// showed the jump hint.
    int rolls = 0, pops = 0, pushes = 0, jumpHints = 0;
    /// The runner script of every input made (when recording was asked for).
    std::vector<std::string> script;
    /// The runner's state line when the attempt ended (when recording was asked for): what the
    /// game's own `--headless --script` run of `script` must end on, frame for frame.
    std::string endState;
};

/// Plays `race` once with `strategy` in a fresh game (fresh store) in this process.
Outcome play(const Race& race, const Strategy& strategy, bool record = false);

/// Plays `race` with each of `tried` in turn until one reaches the flag; the result of that one,
/// or of the last when none does (its `why` then names the first failure's spot as well).
Outcome search(const Race& race, const std::vector<Strategy>& tried, bool record = false);

}  // namespace autopilot
