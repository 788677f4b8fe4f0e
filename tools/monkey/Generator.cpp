#include "Generator.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "Checker.h"
#include "Screens.h"

namespace monkey {

namespace {
constexpr int kFirstFinger = 1, kLastFinger = 5;
// Nearer the flag than this, the player drives in short steps so it looks right after the flag.
constexpr double kNearFlagMetres = 25;
// Bounds that keep a script within what a player does: a wait of at most half a minute, a frame
// run of at most ten seconds.
constexpr double kLongestWait = 30;
constexpr int kMostFrames = 600;
// How far a tap aimed at a button may land from its centre, in design points.
constexpr float kJitter = 14;
// How often a grown-up answers a gate the monkey sees awake.
constexpr double kGrownUpChance = 0.15;

// Lines the runner refuses by design, for the error path.
constexpr const char* kRefused[] = {
    "race 0 1 1", "race 9 1 1", "race 1 0 1", "race 1 9 1", "race 1 1 0", "race 1 1 10", "race x 1 1",
    "race 1 1",   "frames -5",  "frames ten", "wait -1",    "wait nan",   "wait inf",   "tap 1",
    "tap a b",    "down x 1 2", "move 1 2",   "up",         "key home",   "key",        "background now",
    "set PhoneCoinValue int 4294967296", "set isSound maybe 1", "set isSound", "state now", "dance",
    "set odd\xff int 1", "set odd\xc3 bool true", "set odd\x01 int 2", "pad a", "pad x down", "pad a sideways",
};

// Event kinds with their weights on the menus and in a race.
enum Kind {
    TapButton, TapAnywhere, FingerDown, FingerMove, FingerUp, Swipe, Drive, BackKey, AwayAndBack,
    Frames, ShortWait, MidWait, LongWait, SetCoins, SetUnlock, SetOddKey, RaceCommand, State,
    QuietCheck, BackCheck, PadPress, KindCount
};
constexpr double kMenuWeights[KindCount] = {30, 5, 4, 3, 4, 3, 0, 3, 1, 12, 8, 1.5, 0.06, 1.2, 1.5, 0.05, 0.8, 14, 1.5, 0.5, 4};
constexpr double kRaceWeights[KindCount] = {16, 3, 4, 3, 4, 1, 28, 1, 1, 12, 8, 1.5, 0.06, 1.2, 0.8, 0.05, 0.5, 14, 1.5, 0.5, 3};
// A game controller's buttons as the runner names them; a press is let go in the same unit.
constexpr const char* kPadButtons[] = {"up", "down", "left", "right", "a", "b", "back", "lt", "rt"};
}  // namespace

View View::of(const nlohmann::json& state) {
    View v;
    if (!state.is_object() || !state.contains("scene") || !state.contains("globals")) return v;
    v.known = true;
    if (state["scene"].is_string()) v.scene = state["scene"].get<std::string>();
    const auto& g = state["globals"];
    if (g.contains("levelClear") && g["levelClear"].is_number_integer()) v.levelClear = g["levelClear"].get<int>();
    if (state.contains("grownUps") && state["grownUps"].is_object()) {
        const auto& g = state["grownUps"];
        v.corner = g.contains("corner") && g["corner"].is_boolean() && g["corner"].get<bool>();
        if (g.contains("gate") && g["gate"].is_object()) {
            const auto& gate = g["gate"];
            v.gate = true;
            v.gateAwake = gate.contains("awake") && gate["awake"].is_boolean() && gate["awake"].get<bool>();
            if (gate.contains("question") && gate["question"].is_string()) v.question = gate["question"].get<std::string>();
        }
    }
    if (state.contains("race") && state["race"].is_object()) {
        const auto& r = state["race"];
        v.race = true;
        if (r.contains("car") && r["car"].is_array() && r["car"].size() == 2 && r["car"][0].is_number())
            v.carX = r["car"][0].get<double>();
        if (r.contains("flag") && r["flag"].is_array() && r["flag"].size() == 2 && r["flag"][0].is_number())
            v.flagX = r["flag"][0].get<double>() / kPointsPerMetre;
    }
    return v;
}

Generator::Generator(std::uint64_t seed) : rng_(seed) {}

double Generator::uniform(double low, double high) { return std::uniform_real_distribution<double>(low, high)(rng_); }
// Both ends can come up, unlike uniform(), whose upper end is left out.
int Generator::between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
bool Generator::chance(double p) { return uniform(0, 1) < p; }

std::string Generator::point(float x, float y) const {
    char text[48];
    std::snprintf(text, sizeof text, "%.0f %.0f", x, y);
    return text;
}

// Cuts the wait at kLongestWait, whatever the caller asks for, and writes two decimals, so a
// second is sent as "1.00".
std::string Generator::seconds(double s) const {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", std::fmin(s, kLongestWait));
    return text;
}

// Tries random ids first for variety, then scans in order, so a free finger is found whenever
// there is one. With all five down it returns 0, which callers turn into lifting a finger.
int Generator::freeFinger() {
    for (int tries = 0; tries < 8; ++tries) {
        const int id = between(kFirstFinger, kLastFinger);
        if (!fingers_.count(id)) return id;
    }
    for (int id = kFirstFinger; id <= kLastFinger; ++id)
        if (!fingers_.count(id)) return id;
    return 0;
}

Unit Generator::next(const View& view) {
    if (backCheckPending_) return backCheckEnd(view);
    const bool inRace = view.scene == kRace;
    if (inRace && view.levelClear == 1 && !flagSeen_) {
        flagSeen_ = true;
        // Leaving right as the flag is reached is what a hurried child does.
        if (chance(0.5)) return Unit{{chance(0.5) ? std::string("key back") : "tap " + point(kRaceBack.x, kRaceBack.y)}};
    }
    if (view.levelClear == 0) flagSeen_ = false;

    // Now and then a grown-up comes by and answers the gate; the rest of the time a child plays it.
    if (view.gate && view.gateAwake && chance(kGrownUpChance)) return grownUpAnswers(view);
    // Taps land on the board that lies over the screen, when one does.
    const std::string screen = view.gate ? std::string(kGate) : view.corner ? std::string(kCorner) : view.scene;
    const double* weights = inRace && !view.gate ? kRaceWeights : kMenuWeights;
    double total = 0;
    for (int k = 0; k < KindCount; ++k) total += weights[k];
    double pick = uniform(0, total);
    int kind = 0;
    while (kind < KindCount - 1 && pick >= weights[kind]) pick -= weights[kind++];

    switch (kind) {
        case TapButton: return tapButton(screen);
        case TapAnywhere: return tapAnywhere();
        case FingerDown: return fingerDown(screen);
        case FingerMove: return fingers_.empty() ? fingerDown(screen) : fingerMove();
        case FingerUp: return fingers_.empty() ? tapButton(screen) : fingerUp();
        case Swipe: return swipe();
        case Drive: return drive(view);
        case BackKey: return Unit{{"key back"}};
        case AwayAndBack: return awayAndBack();
        case SetCoins: return setCoins();
        case SetUnlock: return setUnlock();
        case SetOddKey: return setOddKey();
        case RaceCommand: return raceCommand();
        case State: return Unit{{"state"}};
        case QuietCheck: return quietCheck();
        case BackCheck: return backCheckStart(view);
        case PadPress: return padPress();
        default: return idle(kind);
    }
}

// Picks by the buttons' own weights, in the same way next() picks a kind. A scene without buttons
// gets a tap at random.
Unit Generator::tapButton(const std::string& scene) {
    const auto& buttons = buttonsOf(scene);
    if (buttons.empty()) return tapAnywhere();
    double total = 0;
    for (const Button& b : buttons) total += b.weight;
    double pick = uniform(0, total);
    std::size_t i = 0;
    while (i + 1 < buttons.size() && pick >= buttons[i].weight) pick -= buttons[i++].weight;
    const Button& b = buttons[i];
    return Unit{{"tap " + point(b.x + float(uniform(-kJitter, kJitter)), b.y + float(uniform(-kJitter, kJitter)))}};
}

Unit Generator::tapAnywhere() {
    // Now and then a finger at the very edge, or just beyond it.
    if (chance(0.05)) return Unit{{"tap " + point(float(uniform(-30, 1054)), float(uniform(-30, 798)))}};
    return Unit{{"tap " + point(float(uniform(0, 1024)), float(uniform(0, 768)))}};
}

Unit Generator::fingerDown(const std::string& scene) {
    const int id = freeFinger();
    // All fingers are in use, so one is lifted, which also keeps the set from staying full.
    if (id == 0) return fingerUp();
    fingers_.insert(id);
    const auto& buttons = buttonsOf(scene);
    if (!buttons.empty() && chance(0.7)) {
        // Each button is equally likely here, without weights, and the finger lands on its exact
        // centre.
        const Button& b = buttons[std::size_t(between(0, int(buttons.size()) - 1))];
        return Unit{{"down " + std::to_string(id) + " " + point(b.x, b.y)}};
    }
    return Unit{{"down " + std::to_string(id) + " " + point(float(uniform(0, 1024)), float(uniform(0, 768)))}};
}

// Needs at least one finger down, or the range passed to between() would be empty.
Unit Generator::fingerMove() {
    auto it = fingers_.begin();
    std::advance(it, between(0, int(fingers_.size()) - 1));
    return Unit{{"move " + std::to_string(*it) + " " + point(float(uniform(0, 1024)), float(uniform(0, 768)))}};
}

Unit Generator::fingerUp() {
    // Sometimes a finger that is not down: the game must shrug it off.
    if (fingers_.empty() || chance(0.05)) return Unit{{"up " + std::to_string(between(kFirstFinger, kLastFinger + 3))}};
    auto it = fingers_.begin();
    std::advance(it, between(0, int(fingers_.size()) - 1));
    // Copied before the erase, which makes the iterator invalid.
    const int id = *it;
    fingers_.erase(it);
    return Unit{{"up " + std::to_string(id)}};
}

Unit Generator::padPress() {
    // The D-pad and A most of all, as a child walks the menus and presses; held a frame to a second.
    const int i = chance(0.7) ? between(0, 4) : between(5, int(std::size(kPadButtons)) - 1);
    const std::string button = kPadButtons[i];
    return Unit{{"pad " + button + " down", "frames " + std::to_string(between(1, 60)), "pad " + button + " up"}};
}

// The finger goes down and up within the same unit, so it is not entered in fingers_.
Unit Generator::swipe() {
    const int id = freeFinger();
    if (id == 0) return fingerUp();
    Unit u;
    float x = float(uniform(50, 974)), y = float(uniform(150, 530));
    u.lines.push_back("down " + std::to_string(id) + " " + point(x, y));
    // One step width for the whole swipe keeps it going one way, while y only wobbles. Six steps
    // of 120 points cover 720, so a swipe may run off the screen.
    const float dx = float(uniform(-120, 120));
    for (int i = between(2, 6); i > 0; --i) {
        x += dx;
        y += float(uniform(-10, 10));
        u.lines.push_back("move " + std::to_string(id) + " " + point(x, y));
        // A few frames after each move let the game see the finger on its way instead of only at
        // the end.
        u.lines.push_back("frames " + std::to_string(between(1, 3)));
    }
    u.lines.push_back("up " + std::to_string(id));
    return u;
}

// Presses the pedal, sometimes jumps, waits and looks. The pedal finger may stay down after the
// unit ends, so the car can keep driving through whatever comes next.
Unit Generator::drive(const View& view) {
    const int id = freeFinger();
    if (id == 0) return fingerUp();
    Unit u;
    // Entered before the jump finger is chosen, so that freeFinger cannot hand out the same id
    // twice.
    fingers_.insert(id);
    u.lines.push_back("down " + std::to_string(id) + " " + point(kForwardPedal.x, kForwardPedal.y));
    int jump = 0;
    if (chance(0.25) && (jump = freeFinger()) != 0) {
        fingers_.insert(jump);
        u.lines.push_back("down " + std::to_string(jump) + " " + point(kJump.x, kJump.y));
    }
    // With the flag at 100 m and the car at 80 m, the 20 m left is under kNearFlagMetres, so the
    // wait is at most 0.3 s instead of up to 6 s. A negative flagX counts as no flag.
    const bool near = view.flagX >= 0 && view.flagX - view.carX < kNearFlagMetres;
    u.lines.push_back("wait " + seconds(near ? uniform(0.05, 0.3) : uniform(1, 6)));
    u.lines.push_back("state");
    if (jump) {
        fingers_.erase(jump);
        u.lines.push_back("up " + std::to_string(jump));
    }
    // Near the flag the pedal is held, so the car does not stop just short of it. Elsewhere it is
    // let go half the time.
    if (!near && chance(0.5)) {
        fingers_.erase(id);
        u.lines.push_back("up " + std::to_string(id));
    }
    return u;
}

// Ends with `foreground` on every path, so no later unit starts in the background. The second
// `background` tries the command on a game that is already away.
Unit Generator::awayAndBack() {
    Unit u{{"background"}};
    if (chance(0.7)) u.lines.push_back(chance(0.5) ? "frames " + std::to_string(between(1, 30)) : "wait " + seconds(uniform(0, 3)));
    if (chance(0.3)) u.lines.push_back("state");
    if (chance(0.2)) u.lines.push_back("background");
    u.lines.push_back("foreground");
    return u;
}

Unit Generator::idle(int kind) {
    switch (kind) {
        case Frames:
            // One run in a hundred is a long one, from 11 frames up to ten seconds' worth; the
            // rest are 10 frames at most.
            return Unit{{"frames " + std::to_string(chance(0.01) ? between(11, kMostFrames) : between(1, 10))}};
        case ShortWait: return Unit{{"wait " + seconds(uniform(0.02, 0.5))}};
        case MidWait: return Unit{{"wait " + seconds(uniform(0.5, 5))}};
        default: return Unit{{"wait " + seconds(uniform(5, kLongestWait))}};
    }
}

Unit Generator::setCoins() {
    long long value;
    // Six in ten balances are small and a quarter run up to 100,000. The rest sit within 30 of
    // INT_MAX, so they still fit an int but a few more coins would reach its limit.
    const double p = uniform(0, 1);
    if (p < 0.6) value = between(0, 5000);
    else if (p < 0.85) value = between(5000, 100000);
    else value = INT_MAX - between(0, 30);  // a rich player a few coins from the top
    return Unit{{"set PhoneCoinValue int " + std::to_string(value)}};
}

Unit Generator::setUnlock() {
    const std::string yes = chance(0.8) ? "true" : "1";
    switch (between(0, 7)) {
        case 7:
            return Unit{{std::string(chance(0.5) ? "set LittleDriver bool " : "set HelpingHandOff bool ") +
                         (chance(0.5) ? "true" : "false")}};
        case 0: return Unit{{"set CC_Theme" + std::to_string(between(2, kThemes)) + " bool " + yes}};
        case 1: return Unit{{"set Car" + std::to_string(between(1, 7)) + "Purchase bool " + yes}};
        case 2: return Unit{{"set " + levelKey(between(1, kThemes), between(1, kLevels)) + " bool " + yes}};
        case 3: return Unit{{std::string("set isSound bool ") + (chance(0.5) ? "true" : "false")}};
        case 4: return Unit{{"set IsFirstScroll int " + std::to_string(between(0, 8))}};
        case 5:
            return Unit{{std::string(chance(0.5) ? "set isFirstTimeNote1 int " : "set isFirstTimeNote2 int ") +
                         std::to_string(between(0, 120))}};
        default: return Unit{{"set Seq_Obstacle_Theme2 int " + std::to_string(between(0, 1))}};
    }
}

Unit Generator::setOddKey() {
    // A key the game never uses: quotes, backslashes, braces, accents (keys that are not
    // printable UTF-8 are refused by design and go with the refused lines). Its type follows
    // from its bytes, so a key keeps one type across a campaign.
    static const char* pieces[] = {"a", "Z", "7", "_", "\"", "\\", "{", "}", ":", ",", "\xc3\xa9", "\xe2\x82\xac"};
    std::string key = "odd";
    for (int i = between(1, 6); i > 0; --i) key += pieces[between(0, int(std::size(pieces)) - 1)];
    // For "oddZ" the bytes 111, 100, 100 and 90 add up to 401, an odd sum, so the key is a bool;
    // "odda" gives 408 and is an int.
    unsigned sum = 0;
    for (unsigned char c : key) sum += c;
    if (sum % 2) return Unit{{"set " + key + " bool " + (chance(0.5) ? "true" : "false")}};
    return Unit{{"set " + key + " int " + std::to_string(between(-1000, 1000))}};
}

Unit Generator::raceCommand() {
    return Unit{{"race " + std::to_string(between(1, kThemes)) + " " + std::to_string(between(1, kCars)) + " " +
                 std::to_string(between(1, kLevels))}};
}

// The wait is exactly the Checker's threshold, which its epsilon allows for, and no input may come
// between the two lines.
Unit Generator::quietCheck() {
    return Unit{{"wait " + seconds(kQuietSeconds), "state # " + std::string(kTagQuiet)}};
}

Unit Generator::grownUpAnswers(const View& view) {
    // A grown-up reads the words and types the number, each key a deliberate tap.
    const auto number = numberInWords(view.question);
    if (!number) return Unit{{"state"}};
    Unit u;
    for (char digit : std::to_string(*number)) {
        const Button key = gateKey(digit - '0');
        u.lines.push_back("tap " + point(key.x, key.y) + " # " + std::string(kTagGrownUp));
        u.lines.push_back("frames " + std::to_string(between(2, 20)));
    }
    u.lines.push_back("state");
    return u;
}

Unit Generator::backCheckStart(const View& view) {
    // Every finger up, a board over the screen and any exit dialog closed, then a quiet spell
    // long enough for every screen.
    Unit u;
    for (int id : fingers_) u.lines.push_back("up " + std::to_string(id));
    fingers_.clear();
    if (view.gate || view.corner) u.lines.push_back("key back");
    u.lines.push_back("tap " + point(kNotNow.x, kNotNow.y));
    u.lines.push_back("wait " + seconds(kBackQuietSeconds));
    u.lines.push_back("state # " + std::string(kTagBackBefore));
    backCheckPending_ = true;
    return u;
}

// The key has to be the first line: the Checker accepts only that as the next input after the
// tagged state.
Unit Generator::backCheckEnd(const View& view) {
    backCheckPending_ = false;
    Unit u{{"key back", "wait " + seconds(kBackSettleSeconds), "state # " + std::string(kTagBackAfter)}};
    // On the main menu the key should bring up the exit dialog, so a tap to close it and one more
    // tagged state follow. Other scenes are judged by where the key led.
    if (view.scene == kSplash) {
        u.lines.push_back("tap " + point(kNotNow.x, kNotNow.y));
        u.lines.push_back("state # " + std::string(kTagBackDialog));
    }
    return u;
}

// The plain `state` gives the Checker a last look before the runner stops. The tag marks the
// second line as the one to be refused, so this unit has to be the last of its script.
Unit Generator::refusedLine() {
    return Unit{{"state", std::string(kRefused[between(0, int(std::size(kRefused)) - 1)]) + " # " +
                              std::string(kTagExpectError)}};
}

}  // namespace monkey
