/*
 * Follows one runner process through its script and judges the answers, keeping the first failure
 * whose kind is not ignored. Lines go in one by one, in script order, with the runner's output
 * where there is some: commands move the clocks and the back-key stage, while `state` output is
 * parsed and put through the checks on store, globals, race, gate, levels and tags. These checks
 * lean on what earlier lines left behind, such as the quiet time, the race last driven and the
 * keys the script set. At the end, finish weighs the wait status and stderr, and a failure found
 * earlier stands.
 */
#include "Checker.h"

#include <sys/wait.h>

#include <array>
#include <cmath>
#include <csignal>
#include <cstring>
#include <set>
#include <utility>

#include "Script.h"

namespace monkey {

namespace {
// Slack for sums of many waits: ten waits of 0.1 add up to slightly less than 1.0 in floating
// point and must still reach a threshold of 1.
constexpr double kEpsilon = 1e-6;

// How much of an offending state line goes into a failure's detail.
constexpr std::size_t kExcerpt = 160;

// Cuts to kExcerpt bytes first and escapes afterwards, so the result can be longer than the limit;
// a newline becomes \x0a. The loop variable is unsigned so that bytes from 0x80 up print as two
// digits instead of sign-extended.
std::string excerpt(const std::string& text) {
    std::string out;
    for (unsigned char c : text.substr(0, kExcerpt)) {
        if (c >= 0x20 && c < 0x7f) {
            out += char(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        }
    }
    return text.size() > kExcerpt ? out + "..." : out;
}

// The values each global can take; a range where every value in it is one the game gives.
struct GlobalRule {
    const char* name;
    // When filled, low and high are not looked at.
    std::set<int> values;  // empty: the range below
    int low = 0, high = 0;
};
const std::array<GlobalRule, 11>& globalRules() {
    static const std::array<GlobalRule, 11> rules = {{
        {"selectedTheme", {}, 0, kThemes},
        {"selectedCar", {}, 0, kCars},
        {"LevelNumber", {}, 0, kLevels},
        {"levelClear", {0, 1}},
        {"moveState", {0, 2, 4, 5}},
        {"accStop", {0, 1, 2}},
        {"_touchOnGrass", {0, 11}},
        {"indicateDevice", {0, 5}},
        {"isCBInterShow", {0, 1}},
        {"AlertIndex", {0, 1}},
        {"RingIndex", {0, 20}},
    }};
    return rules;
}

// The type test has to come first, since get<double> throws on a null or a string.
bool isFiniteNumber(const nlohmann::json& v) { return v.is_number() && std::isfinite(v.get<double>()); }

bool isPoint(const nlohmann::json& v) {
    return v.is_array() && v.size() == 2 && isFiniteNumber(v[0]) && isFiniteNumber(v[1]);
}

// The fallback decides what a missing or fractional value means to the caller: checkRace passes -1
// so that it counts as bad, checkLevels passes 0 so that it names no level.
int intOf(const nlohmann::json& object, const char* key, int otherwise) {
    const auto found = object.find(key);
    return found != object.end() && found->is_number_integer() ? found->get<int>() : otherwise;
}

// A sanitizer report's first line, if stderr has one.
std::optional<std::string> sanitizerReport(const std::string& text) {
    // Tried in this order over the whole text, so a "runtime error" wins even when another marker
    // stands earlier in stderr.
    for (const char* marker : {"runtime error", "AddressSanitizer", "LeakSanitizer"}) {
        const auto at = text.find(marker);
        if (at == std::string::npos) continue;
        // Widens the hit to its whole line. With no newline before it the line starts at 0, with
        // none after it the line runs to the end of the text.
        const auto begin = text.rfind('\n', at);
        const auto end = text.find('\n', at);
        return text.substr(begin == std::string::npos ? 0 : begin + 1,
                           (end == std::string::npos ? text.size() : end) - (begin == std::string::npos ? 0 : begin + 1));
    }
    return std::nullopt;
}

// The runner's "line N: why" message, if stderr has one: the number and the whole line.
std::optional<std::pair<int, std::string>> scriptError(const std::string& text) {
    std::size_t at = 0;
    while (at < text.size()) {
        const auto end = text.find('\n', at);
        const std::string row = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        int number = 0;
        char colon = 0;
        if (row.rfind("line ", 0) == 0 && std::sscanf(row.c_str(), "line %d%c", &number, &colon) == 2 && colon == ':')
            return std::make_pair(number, row);
        // Without this stop, npos + 1 would wrap to 0 and the scan would start over for ever.
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return std::nullopt;
}
}  // namespace

// The names are read back by kindNamed, so they must differ from one another.
const char* kindName(FailureKind kind) {
    switch (kind) {
        case FailureKind::Crash: return "crash";
        case FailureKind::Sanitizer: return "sanitizer";
        case FailureKind::BadExit: return "bad-exit";
        case FailureKind::ScriptRejected: return "script-rejected";
        case FailureKind::MissingError: return "missing-error";
        case FailureKind::Hang: return "hang";
        case FailureKind::BadJson: return "bad-json";
        case FailureKind::TimeBackwards: return "time-backwards";
        case FailureKind::UnknownScene: return "unknown-scene";
        case FailureKind::KeyType: return "key-type";
        case FailureKind::NegativeBalance: return "negative-balance";
        case FailureKind::GlobalRange: return "global-range";
        case FailureKind::RaceNumbers: return "race-numbers";
        case FailureKind::StuckTransition: return "stuck-transition";
        case FailureKind::BackKey: return "back-key";
        case FailureKind::ExitDialog: return "exit-dialog";
        case FailureKind::LevelLost: return "level-lost";
        case FailureKind::GatePassed: return "gate-passed";
        case FailureKind::Persistence: return "persistence";
    }
    return "?";
}

// fps turns `frames` commands into seconds: at 60, `frames 90` counts as 1.5 s. extraKeys gives
// the types of stored keys the game itself does not know, and grows with the script's own `set`
// lines.
Checker::Checker(ExtraKeys extraKeys, double fps) : extraKeys_(std::move(extraKeys)), fps_(fps) {}

// Walks the enum by number, which relies on the kinds being contiguous from 0 and Persistence
// being the last. A kind added after it would have a name but never be found here.
std::optional<FailureKind> kindNamed(const std::string& name) {
    for (int k = 0; k <= int(FailureKind::Persistence); ++k)
        if (name == kindName(FailureKind(k))) return FailureKind(k);
    return std::nullopt;
}

// The first failure wins. An ignored kind leaves failure_ empty, so checking goes on, and a caller
// whose data is unusable must return by itself instead of counting on failure_.
void Checker::fail(FailureKind kind, std::string detail, int line) {
    if (ignored_.count(kind)) return;
    if (!failure_) failure_ = Failure{kind, std::move(detail), line};
}

void Checker::line(const std::string& text, const std::optional<std::string>& output) {
    if (failure_) return;
    // Counted before blank lines are skipped, because finish compares this number with the N in
    // the runner's "line N:" message.
    ++lineNumber_;
    const auto words = commandWords(text);
    if (words.empty()) return;
    const std::string tag = lineTag(text);
    if (tag == kTagExpectError) {
        // A line meant to be refused has no effect on the game, so it leaves the clocks, the keys
        // and the back-key stage alone. finish later checks that the runner stopped exactly here.
        expectedErrorLine_ = lineNumber_;
        return;
    }
    const std::string& cmd = words[0];
    // Stays set until the next state line, where checkGate uses it up.
    if (tag == kTagGrownUp) grownUpTyped_ = true;
    // Passing time feeds three clocks: time without input, time in the foreground since the last
    // state, and time since the back key was sent.
    auto advance = [&](double seconds) {
        quiet_ += seconds;
        if (!background_) waitedInFront_ += seconds;
        if (back_ == Back::KeySent) sinceKey_ += seconds;
    };
    if (cmd == "wait" && words.size() == 2) {
        advance(std::strtod(words[1].c_str(), nullptr));
    } else if (cmd == "frames" && words.size() == 2) {
        advance(double(std::strtol(words[1].c_str(), nullptr, 10)) / fps_);
    } else if (cmd == "state") {
        if (output) checkState(*output, tag);
    } else if (cmd == "screenshot") {
    } else {
        // Whatever is not a wait, a state or a screenshot counts as input, `background` and
        // `foreground` included, and starts the quiet time over.
        quiet_ = 0;
        if (cmd == "background") background_ = true;
        if (cmd == "foreground") background_ = false;
        // A key outside the game's own is remembered with its type, or checkStore would report it
        // as one nobody wrote.
        if (cmd == "set" && words.size() == 4 && !gameKeyType(words[1]))
            extraKeys_[words[1]] = words[2] == "bool" ? KeyType::Bool : KeyType::Int;
        // The back-key test is a chain: Before takes a `key` to KeySent, DialogTap takes a `tap`
        // to DialogExpected. Any other input in between drops it to Idle, as the screen may then
        // have changed for another reason.
        if (back_ == Back::Before && cmd == "key") {
            back_ = Back::KeySent;
            sinceKey_ = 0;
        } else if (back_ == Back::DialogTap && cmd == "tap") {
            back_ = Back::DialogExpected;
        } else {
            back_ = Back::Idle;
        }
    }
}

// Checks a state that belongs to no script line; a failure in it carries the number of the last
// line sent.
void Checker::finalState(const std::string& output) {
    if (failure_) return;
    checkState(output, "");
}

void Checker::checkState(const std::string& output, const std::string& tag) {
    nlohmann::json state;
    try {
        state = nlohmann::json::parse(output);
    } catch (const std::exception& e) {
        fail(FailureKind::BadJson, std::string(e.what()) + " in: " + excerpt(output), lineNumber_);
        return;
    }
    // The later checks index store and globals through const references, where operator[] requires
    // the key to exist, so the shape is settled here.
    if (!state.is_object() || !state.contains("t") || !isFiniteNumber(state["t"]) || !state.contains("scene") ||
        !state.contains("store") || !state["store"].is_object() || !state.contains("globals") ||
        !state["globals"].is_object()) {
        fail(FailureKind::BadJson, "state line lacks t, scene, store or globals: " + excerpt(output), lineNumber_);
        return;
    }
    // Both are kept before the checks below, so a state that breaks a later rule is still
    // recorded.
    if (first_.is_null()) first_ = state;
    last_ = state;

    const double t = state["t"].get<double>();
    if (t < lastTime_ - kEpsilon) {
        fail(FailureKind::TimeBackwards, "time went from " + std::to_string(lastTime_) + " to " + std::to_string(t),
             lineNumber_);
        return;
    }
    // Game time stands still in the foreground only once the player chose Exit; whatever a
    // script does after that (the runner still takes a race) runs on a stopped game.
    if (waitedInFront_ >= 0.5 && lastTime_ >= 0 && t <= lastTime_) ended_ = true;
    // Measured from one state to the next. A `wait 2` in the foreground between two states that
    // both say t = 10 marks the game as ended, while the same wait in the background does not.
    waitedInFront_ = 0;
    lastTime_ = t;

    std::string scene;
    if (state["scene"].is_null()) {
        // A null scene leaves `scene` empty, which checkLevels takes as nothing to judge and
        // checkTags as not live.
        ended_ = true;
    } else if (!state["scene"].is_string() || !isKnownScene(state["scene"].get<std::string>())) {
        fail(FailureKind::UnknownScene, "scene " + state["scene"].dump(), lineNumber_);
        return;
    } else {
        scene = state["scene"].get<std::string>();
    }
    ++sceneCounts_[ended_ ? std::string() : scene];
    // As the first failure wins, this order decides which kind is reported when one state breaks
    // several rules.
    checkStore(state["store"]);
    checkGlobals(state["globals"]);
    checkRace(state);
    checkLevels(state, scene, t);
    // Must come before checkTags, which reads the overlayShown_ set here.
    checkGate(state);
    checkTags(state, scene, tag);
}

void Checker::checkGate(const nlohmann::json& state) {
    const auto found = state.find("grownUps");
    const bool typed = grownUpTyped_;
    // Cleared before the early return, so an answer vouches only for passes seen by the very next
    // state.
    grownUpTyped_ = false;
    overlayShown_ = false;
    if (found == state.end() || !found->is_object()) return;
    const nlohmann::json& g = *found;
    const int passes = intOf(g, "passes", 0);
    const bool corner = g.contains("corner") && g["corner"].is_boolean() && g["corner"].get<bool>();
    overlayShown_ = corner || (g.contains("gate") && g["gate"].is_object());
    // Counts state lines that show a gate, so one gate left open over three states counts three
    // times.
    if (g.contains("gate") && g["gate"].is_object()) ++gatesSeen_;
    if (corner) ++cornersSeen_;
    if (passes > passesSeen_) {
        if (!typed)
            fail(FailureKind::GatePassed,
                 "the gate let something through with no grown-up's answer (" + std::to_string(passes) + " passes)",
                 lineNumber_);
        // Adds the rise, not the total: going from 1 pass to 3 adds 2.
        gatePasses_ += passes - passesSeen_;
    }
    passesSeen_ = passes;
    if (corner && passes == 0)
        fail(FailureKind::GatePassed, "the parents' corner is open and the gate was never passed", lineNumber_);
}

void Checker::checkStore(const nlohmann::json& store) {
    for (const auto& [key, value] : store.items()) {
        std::optional<KeyType> type = gameKeyType(key);
        // The game's own type takes precedence; the script's keys are consulted only for names the
        // game lacks.
        if (!type) {
            const auto extra = extraKeys_.find(key);
            if (extra == extraKeys_.end()) {
                fail(FailureKind::KeyType, "stored key nobody wrote: " + excerpt(key), lineNumber_);
                return;
            }
            type = extra->second;
        }
        const bool ok = *type == KeyType::Bool ? value.is_boolean() : value.is_number_integer();
        if (!ok) {
            fail(FailureKind::KeyType,
                 excerpt(key) + " should be " + (*type == KeyType::Bool ? "bool" : "int") + ", is " + value.dump(),
                 lineNumber_);
            return;
        }
    }
    const auto coins = store.find("PhoneCoinValue");
    if (coins != store.end() && coins->is_number_integer() && coins->get<long long>() < 0)
        fail(FailureKind::NegativeBalance, "PhoneCoinValue " + coins->dump(), lineNumber_);
}

void Checker::checkGlobals(const nlohmann::json& globals) {
    for (const GlobalRule& rule : globalRules()) {
        const auto found = globals.find(rule.name);
        if (found == globals.end() || !found->is_number_integer()) {
            fail(FailureKind::GlobalRange, std::string(rule.name) + " missing or not a whole number", lineNumber_);
            return;
        }
        const int v = found->get<int>();
        // A list is stricter than its span: moveState 3 fails although it lies between 2 and 4.
        const bool ok = rule.values.empty() ? (v >= rule.low && v <= rule.high) : rule.values.count(v) != 0;
        if (!ok) {
            fail(FailureKind::GlobalRange, std::string(rule.name) + " = " + std::to_string(v), lineNumber_);
            return;
        }
    }
    const auto flag = globals.find("endFlagStaus");
    if (flag == globals.end() || !flag->is_boolean())
        fail(FailureKind::GlobalRange, "endFlagStaus missing or not a bool", lineNumber_);
}

void Checker::checkRace(const nlohmann::json& state) {
    const auto found = state.find("race");
    // A state without a race is fine; once the entry is there, all its fields are required except
    // that the flag position may be null.
    if (found == state.end()) return;
    const nlohmann::json& race = *found;
    auto bad = [&](const std::string& why) { fail(FailureKind::RaceNumbers, why + ": " + race.dump(), lineNumber_); };
    if (!race.is_object()) return bad("race is no object");
    if (!race.contains("car") || !isPoint(race["car"])) return bad("car position");
    if (!race.contains("speed") || !isFiniteNumber(race["speed"]) || race["speed"].get<double>() < 0) return bad("speed");
    // Missing counts become -1 and fail the test below, as does picking 3 coins of a total of 2.
    const int coins = intOf(race, "coins", -1), picked = intOf(race, "picked", -1);
    const int total = intOf(race, "coinsTotal", -1), obstacles = intOf(race, "obstacles", -1);
    if (coins < 0 || picked < 0 || total < 0 || obstacles < 0 || picked > total) return bad("coin or obstacle counts");
    if (!race.contains("flag") || !(race["flag"].is_null() || isPoint(race["flag"]))) return bad("flag position");
}

void Checker::checkLevels(const nlohmann::json& state, const std::string& scene, double t) {
    const nlohmann::json& globals = state["globals"];
    const std::pair<int, int> now{intOf(globals, "selectedTheme", 0), intOf(globals, "LevelNumber", 0)};
    if (intOf(globals, "levelClear", 0) != 1) {
        // With levelClear no longer 1, the finished race is forgotten and the next flag starts
        // afresh. racing_ survives transitions and null scenes, so the race can still be named
        // after the screen has left it.
        clearSeenAt_ = -1;
        cleared_.reset();
        if (scene == kRace)
            racing_ = now;
        else if (!scene.empty() && scene != kTransition)
            racing_.reset();
        return;
    }
    // Past the flag: the race is the one on screen, or else the one last seen being driven
    // (choosing a theme in the menus moves selectedTheme on while levelClear still says 1).
    if (!cleared_) {
        // Settled once and kept until levelClear drops, so later changes of the selection cannot
        // move the check to another level.
        if (scene == kRace) cleared_ = now;
        else if (racing_) cleared_ = racing_;
        else return;
    }
    const auto [theme, level] = *cleared_;
    // globalRules lets theme and level be 0, which names no level to look up.
    if (theme < 1 || theme > kThemes || level < 1 || level > kLevels) return;
    const auto stored = state["store"].find(levelKey(theme, level));
    const bool completed = stored != state["store"].end() && stored->is_boolean() && stored->get<bool>();
    if (scene == kRace) {
        // The first state past the flag starts the grace period and counts the flag once; on the
        // race screen the level may stay unstored for less than kLevelStoreSeconds from there.
        if (clearSeenAt_ < 0) {
            clearSeenAt_ = t;
            ++flags_;
        }
        if (!completed && t - clearSeenAt_ >= kLevelStoreSeconds)
            fail(FailureKind::LevelLost, levelKey(theme, level) + " not stored " + std::to_string(t - clearSeenAt_) +
                                             " s after the flag", lineNumber_);
        return;
    }
    // A transition settles nothing. On the next real screen there is no grace period left: the
    // level must be in the store.
    if (scene.empty() || scene == kTransition) return;
    if (!completed)
        fail(FailureKind::LevelLost, "left the race past the flag for " + scene + " without storing " +
                                         levelKey(theme, level), lineNumber_);
}

void Checker::checkTags(const nlohmann::json& state, const std::string& scene, const std::string& tag) {
    const bool live = !background_ && !ended_;
    // All three tags promise a quiet spell, but the measured time decides; a script cut shorter,
    // with its waits gone, makes no claim here.
    const bool quiet = (tag == kTagQuiet || tag == kTagBackBefore || tag == kTagBackAfter) && live &&
                       quiet_ >= kQuietSeconds - kEpsilon;
    if (quiet) ++quietChecks_;
    if (quiet && scene == kTransition) {
        fail(FailureKind::StuckTransition, "still in a transition after " + std::to_string(quiet_) + " s without input",
             lineNumber_);
        return;
    }
    if (tag == kTagBackBefore) {
        back_ = Back::Idle;
        // The back key puts a board over the screen away; the screen's own move is not due then.
        if (live && quiet_ >= kBackQuietSeconds - kEpsilon && !buttonsOf(scene).empty() && !overlayShown_) {
            back_ = Back::Before;
            backFrom_ = scene;
        }
    } else if (tag == kTagBackAfter) {
        // The stage is taken and cleared first, so whichever way this returns, a key press is
        // judged at most once.
        const Back phase = back_;
        back_ = Back::Idle;
        if (phase != Back::KeySent || !live || sinceKey_ < kBackSettleSeconds - kEpsilon) return;
        ++backChecks_;
        if (backFrom_ == kSplash) {
            // The main menu has no screen to go back to, so staying put is right, and the chain
            // goes on to expect a tap and then the exit dialog.
            if (scene != kSplash)
                fail(FailureKind::BackKey, "the main menu's back key led to " + scene, lineNumber_);
            else
                back_ = Back::DialogTap;
            return;
        }
        // Screens without a target are not judged.
        const auto target = backTarget(backFrom_);
        if (target && scene != *target)
            fail(FailureKind::BackKey, "back key on " + backFrom_ + " after a quiet spell: " + scene + " instead of " +
                                           std::string(*target), lineNumber_);
    } else if (tag == kTagBackDialog) {
        const Back phase = back_;
        back_ = Back::Idle;
        // The background needs no test, since a `background` command has already set the stage to
        // Idle.
        if (phase != Back::DialogExpected || ended_) return;
        ++dialogChecks_;
        if (intOf(state["globals"], "RingIndex", 0) != 20)
            fail(FailureKind::ExitDialog, "no exit dialog to close after the main menu's back key", lineNumber_);
    }
}

void Checker::finish(std::optional<int> waitStatus, const std::string& stderrText) {
    if (failure_) return;
    // Comes before the status, because a process stopped by a sanitizer also ends with a signal or
    // an odd exit code, and the report says more.
    if (const auto report = sanitizerReport(stderrText)) return fail(FailureKind::Sanitizer, *report);
    if (!waitStatus) return fail(FailureKind::Hang, "no answer within the time limit", lineNumber_);
    const int status = *waitStatus;
    if (WIFSIGNALED(status)) {
        const int sig = WTERMSIG(status);
        return fail(FailureKind::Crash, std::string("killed by signal ") + std::to_string(sig) + " (" + strsignal(sig) + ")",
                    lineNumber_);
    }
    // -1 stands for a status that is neither an exit nor a signal, and ends up as BadExit.
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    const auto error = scriptError(stderrText);
    if (expectedErrorLine_ != 0) {
        if (code == 2 && error && error->first == expectedErrorLine_) return;
        if (code == 0) return fail(FailureKind::MissingError, "a line it must refuse was taken", expectedErrorLine_);
        if (code == 2 && error) return fail(FailureKind::ScriptRejected, error->second, error->first);
        return fail(FailureKind::BadExit, "exit code " + std::to_string(code), lineNumber_);
    }
    if (code == 0) return;
    if (code == 2 && error) return fail(FailureKind::ScriptRejected, error->second, error->first);
    fail(FailureKind::BadExit, "exit code " + std::to_string(code), lineNumber_);
}

}  // namespace monkey
