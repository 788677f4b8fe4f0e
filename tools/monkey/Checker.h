#pragma once
// The invariants the monkey holds the game to, checked over one runner process: every script
// line in order, the state line each `state` printed, the final state, and how the process ended.

#include <map>
#include <optional>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "Screens.h"

namespace monkey {

/// What went wrong; the minimizer keeps a repro failing with the same kind.
enum class FailureKind {
    Crash,            ///< killed by a signal
    Sanitizer,        ///< a sanitizer report on stderr
    BadExit,          ///< an exit code other than 0 (or 2 for an expected error)
    ScriptRejected,   ///< a line the runner should take was refused
    MissingError,     ///< a line the runner must refuse was taken
    Hang,             ///< no answer within the time limit
    BadJson,          ///< a state line that is not one JSON object
    TimeBackwards,    ///< game time went down
    UnknownScene,     ///< a scene name no screen has
    KeyType,          ///< a stored key of the wrong type, or one nobody stored
    NegativeBalance,  ///< the coin balance below zero
    GlobalRange,      ///< a global outside the values the game gives it
    RaceNumbers,      ///< a race figure missing, not finite or inconsistent
    StuckTransition,  ///< still sliding between screens after a quiet second
    BackKey,          ///< the back key did nothing, or led elsewhere, after a quiet spell
    ExitDialog,       ///< the main menu's back key did not bring up a working exit dialog
    LevelLost,        ///< a level reached the flag but is not stored as completed
    GatePassed,       ///< the grown-ups' gate let through, or the parents' corner opened, with no grown-up's answer
    Persistence,      ///< the next run started with another store than this one left
};
const char* kindName(FailureKind kind);
/// The kind with that name, if any.
std::optional<FailureKind> kindNamed(const std::string& name);

struct Failure {
    FailureKind kind;
    std::string detail;
    int line = 0;  ///< script line (1-based) the failure showed at; 0 when it belongs to no line
};

/// Game seconds without input after which no screen may still be sliding.
inline constexpr double kQuietSeconds = 1.0;
/// Game seconds without input after which every screen takes the back key (the longest hold on
/// input is level selection's loading overlay, 4.3 s).
inline constexpr double kBackQuietSeconds = 5.0;
/// Game seconds after the back key by which the next screen is in place.
inline constexpr double kBackSettleSeconds = 1.0;
/// Game seconds after the flag by which the level is stored as completed.
inline constexpr double kLevelStoreSeconds = 1.0;

/// Stored keys the monkey wrote itself beyond the game's own, with their type.
using ExtraKeys = std::map<std::string, KeyType>;

class Checker {
public:
    explicit Checker(ExtraKeys extraKeys = {}, double fps = 60.0);
    /// Kinds to pass over (faults known and being fixed), so a campaign can look past them.
    void ignore(std::set<FailureKind> kinds) { ignored_ = std::move(kinds); }

    /// A script line as sent; for a `state` line, `output` is the line it printed (nothing when
    /// the runner gave none).
    void line(const std::string& text, const std::optional<std::string>& output = std::nullopt);
    /// The state line that follows the last script line.
    void finalState(const std::string& output);
    /// How the process ended: its wait status (or nothing after a hang) and its stderr.
    void finish(std::optional<int> waitStatus, const std::string& stderrText);
    /// Marks a failure found outside the process (the store the next run started with).
    void fail(FailureKind kind, std::string detail, int line = 0);

    const std::optional<Failure>& failure() const { return failure_; }
    /// First and last state seen (null JSON before any).
    const nlohmann::json& firstState() const { return first_; }
    const nlohmann::json& lastState() const { return last_; }
    /// Keys written by `set` lines and not the game's own, with the extra keys given at the start.
    const ExtraKeys& extraKeys() const { return extraKeys_; }
    /// State lines seen on each scene ("" once the game has ended), and finish flags reached.
    const std::map<std::string, long>& sceneCounts() const { return sceneCounts_; }
    long flagsReached() const { return flags_; }
    /// Checks that applied: quiet seconds, back keys after a quiet spell, exit dialogs.
    long quietChecks() const { return quietChecks_; }
    long backChecks() const { return backChecks_; }
    long dialogChecks() const { return dialogChecks_; }
    /// State lines that showed the grown-ups' gate, the gate passed by a grown-up's answer, and
    /// state lines that showed the parents' corner.
    long gatesSeen() const { return gatesSeen_; }
    long gatePasses() const { return gatePasses_; }
    long cornersSeen() const { return cornersSeen_; }
    /// True when a line was marked as one the runner must refuse (nothing may follow it).
    bool expectsError() const { return expectedErrorLine_ != 0; }

private:
    void checkState(const std::string& output, const std::string& tag);
    void checkStore(const nlohmann::json& store);
    void checkGlobals(const nlohmann::json& globals);
    void checkRace(const nlohmann::json& state);
    void checkLevels(const nlohmann::json& state, const std::string& scene, double t);
    void checkTags(const nlohmann::json& state, const std::string& scene, const std::string& tag);
    void checkGate(const nlohmann::json& state);

    ExtraKeys extraKeys_;
    std::set<FailureKind> ignored_;
    double fps_;
    int lineNumber_ = 0;
    std::optional<Failure> failure_;
    nlohmann::json first_, last_;
    double lastTime_ = -1;
    bool background_ = false;
    bool ended_ = false;
    double quiet_ = 0;  ///< game seconds since the last input line
    double waitedInFront_ = 0;  ///< seconds waited in the foreground since the last state line

    // The back-key check: the scene before the key, then the seconds waited after it.
    enum class Back { Idle, Before, KeySent, DialogTap, DialogExpected } back_ = Back::Idle;
    std::string backFrom_;
    double sinceKey_ = 0;

    std::map<std::string, long> sceneCounts_;
    long flags_ = 0;
    long quietChecks_ = 0, backChecks_ = 0, dialogChecks_ = 0;
    long gatesSeen_ = 0, gatePasses_ = 0, cornersSeen_ = 0;
    int passesSeen_ = 0;           ///< the gate's pass count at the last state line
    bool grownUpTyped_ = false;    ///< a grown-up typed at the gate since the last state line
    bool overlayShown_ = false;    ///< the last state line showed the gate or the corner
    double clearSeenAt_ = -1;  ///< game time the current race was first seen past the flag
    // Theme and level of the race last seen short of the flag (the globals can move on in the
    // menus while levelClear still says 1), and of the race seen past it.
    std::optional<std::pair<int, int>> racing_, cleared_;
    int expectedErrorLine_ = 0;
};

}  // namespace monkey
