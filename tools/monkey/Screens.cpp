/*
 * Holds the fixed tables of screens and stored keys, and the lookups that read them. Each table is
 * a function-local static, built on the first call and not changed afterwards, so references into
 * it stay valid and several threads may read it. The button tables also decide which scene names
 * count as known, so a new screen needs an entry there and, if the back key leaves it, a line in
 * backTarget. The gate's table takes its digit keys from gateKey, so a random tap and a
 * deliberately typed digit use the same points.
 */
#include "Screens.h"

#include <map>
#include <sstream>

namespace monkey {

namespace {
// The folding panel of theme, car and level selection: back, menu, and the buttons the menu
// slides out (sound, more games), with the Facebook and invite buttons beside it.
#define MONKEY_PANEL                                                                                      \
    {"back", 85, 640, 1.5f}, {"menu", 89, 49, 1.0f}, {"sound-open", 179, 49, 0.7f},                       \
        {"more-open", 269, 49, 0.4f}, {"facebook", 462, 49, 0.4f}, {"invite", 562, 49, 0.4f}

// The gate's board is centred on the screen: its pad's columns and rows in design points.
constexpr float kPadX[3] = {597, 717, 837};
// Rows run from top to bottom, since y points up: 1 to 3 lie at 564, and the row at 210 holds
// close, 0 and erase.
constexpr float kPadY[4] = {564, 446, 328, 210};

// The map's keys are views of the scene constants, whose literals live as long as the program. A
// key made from a temporary string would dangle.
const std::map<std::string_view, std::vector<Button>>& tables() {
    static const std::map<std::string_view, std::vector<Button>> t = {
        {kSplash,
         {{"play", 528, 93, 4}, {"sound", 927, 80, 1}, {"more", 97, 80, 0.6f}, {"grown-ups", 962, 716, 1.2f},
          kNotNow, {"exit", 427, 314, 0.03f}}},
        // A child at the gate taps its keys most, the close key now and then.
        {kGate,
         {gateKey(1), gateKey(2), gateKey(3), gateKey(4), gateKey(5), gateKey(6), gateKey(7), gateKey(8),
          gateKey(9), gateKey(0), {"erase", kPadX[2], kPadY[3], 0.5f}, {"close", kPadX[0], kPadY[3], 0.3f}}},
        {kCorner,
         {{"sound", 732, 504, 1}, {"helping-hand", 732, 404, 1}, {"little-driver", 732, 304, 1},
          {"links-social", 732, 204, 1}, {"close", 790, 596, 0.6f}}},
        // The theme row scrolls: its pictures fill the band 139..541 high, the first two start at
        // x 348 and 946, a padlock sits on each locked picture's centre.
        {kChooseTheme,
         {MONKEY_PANEL, {"theme-1", 348, 340, 3}, {"theme-2", 946, 340, 1.5f}, {"row-left", 150, 300, 1},
          {"row-middle", 640, 400, 1}, {"padlock", 348, 340, 0.5f}}},
        {kChooseCar,
         {MONKEY_PANEL, {"prev", 145, 356, 1.5f}, {"next", 880, 356, 3}, {"go", 930, 58, 3}, {"preview", 512, 315, 2}}},
        {kChooseLevel,
         {MONKEY_PANEL, {"level-1", 382, 460, 2}, {"level-2", 512, 460, 1.2f}, {"level-3", 642, 460, 1},
          {"level-4", 382, 350, 1}, {"level-5", 512, 350, 1}, {"level-6", 642, 350, 1},
          {"level-7", 382, 242, 1}, {"level-8", 512, 242, 1}, {"level-9", 642, 242, 1}}},
        // The HUD along the top, the pedals and jump at the bottom, the level-complete panel's
        // home, restart and next in the middle.
        {kRace,
         {kRaceBack, {"hud-menu", 185, 650, 0.5f}, {"hud-sound", 275, 650, 0.3f}, {"hud-more", 365, 650, 0.2f},
          {"forward", 914, 110, 3}, {"reverse", 659, 110, 1}, kJump, {"panel-home", 389, 264, 1},
          {"panel-restart", 511, 264, 1}, {"panel-next", 639, 264, 1.5f}}},
    };
    return t;
}
#undef MONKEY_PANEL
}  // namespace

Button gateKey(int digit) {
    // Static because a Button keeps only the pointer to its name.
    static const char* const names[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    // A digit out of range is treated as 0, which keeps the array indexes below in bounds.
    if (digit < 0 || digit > 9) digit = 0;
    if (digit == 0) return {names[0], kPadX[1], kPadY[3], 1};
    // Digit 6 gives column 5 % 3 = 2 and row 5 / 3 = 1, the point (837, 446).
    return {names[digit], kPadX[(digit - 1) % 3], kPadY[(digit - 1) / 3], 1};
}

std::optional<int> numberInWords(const std::string& words) {
    static const std::map<std::string, int> values = {
        {"zero", 0},       {"one", 1},        {"two", 2},        {"three", 3},      {"four", 4},
        {"five", 5},       {"six", 6},        {"seven", 7},      {"eight", 8},      {"nine", 9},
        {"ten", 10},       {"eleven", 11},    {"twelve", 12},    {"thirteen", 13},  {"fourteen", 14},
        {"fifteen", 15},   {"sixteen", 16},   {"seventeen", 17}, {"eighteen", 18},  {"nineteen", 19},
        {"twenty", 20},    {"thirty", 30},    {"forty", 40},     {"fifty", 50},     {"sixty", 60},
        {"seventy", 70},   {"eighty", 80},    {"ninety", 90}};
    std::string spaced;
    // Commas and hyphens become spaces, so "forty-five" is read as two words that add up to 45.
    for (char c : words) spaced += (c == ',' || c == '-') ? ' ' : c;
    std::istringstream in(spaced);
    // current gathers the part below a thousand, and total holds the thousands already closed.
    // "seven thousand, three hundred and forty-five" moves 7 into total as 7000, then current goes
    // 3, 300, 340, 345, which makes 7345.
    int total = 0, current = 0;
    bool any = false;
    for (std::string word; in >> word;) {
        if (word == "and") continue;
        if (word == "hundred") {
            current *= 100;
        } else if (word == "thousand") {
            total += current * 1000;
            current = 0;
        } else if (const auto found = values.find(word); found != values.end()) {
            current += found->second;
            any = true;
        } else {
            // One word outside the table rejects the whole text; the lookup is case-sensitive, so
            // a capitalised word is rejected too.
            return std::nullopt;
        }
    }
    // Without a number word, as in an empty text or a bare "thousand", there is no result, which
    // keeps it apart from "zero", a real 0.
    if (!any) return std::nullopt;
    return total + current;
}

bool isKnownScene(std::string_view scene) {
    // The transition has no buttons and so no table, and must be named here. The two boards have
    // tables but are not scenes, so they are ruled out before the lookup.
    return scene == kTransition || (scene != kGate && scene != kCorner && tables().count(scene) != 0);
}

const std::vector<Button>& buttonsOf(std::string_view scene) {
    // Static so that the reference returned for an unknown name stays valid.
    static const std::vector<Button> none;
    const auto found = tables().find(scene);
    return found == tables().end() ? none : found->second;
}

std::optional<std::string_view> backTarget(std::string_view scene) {
    if (scene == kChooseTheme) return kSplash;
    if (scene == kChooseCar) return kChooseTheme;
    if (scene == kChooseLevel) return kChooseCar;
    if (scene == kRace) return kChooseLevel;
    return std::nullopt;
}

std::string levelKey(int theme, int level) {
    // The numbers are not checked against kThemes or kLevels. Theme 1, level 2 gives
    // "THEME1_Level2"; the level's star count is stored under the same name with "_Stars" added.
    return "THEME" + std::to_string(theme) + "_Level" + std::to_string(level);
}

std::optional<KeyType> gameKeyType(const std::string& key) {
    static const std::map<std::string, KeyType> keys = [] {
        std::map<std::string, KeyType> k = {
            {"isFirstTime", KeyType::Bool},      {"isSound", KeyType::Bool},
            {"PhoneCoinValue", KeyType::Int},    {"Car0Purchase", KeyType::Int},
            {"IsFirstScroll", KeyType::Int},     {"isFirstTimeNote1", KeyType::Int},
            {"isFirstTimeNote2", KeyType::Int},  {"Seq_Obstacle_Theme2", KeyType::Int},
            {"HelpingHandOff", KeyType::Bool},   {"LittleDriver", KeyType::Bool},
            {"LinksSocialOff", KeyType::Bool},   {"RacesStarted", KeyType::Int},
        };
        // Starts at 1 because Car0Purchase is an Int above, and an assignment here would overwrite
        // it with Bool. The bound is a literal and does not follow kCars.
        for (int i = 1; i <= 7; ++i) k["Car" + std::to_string(i) + "Purchase"] = KeyType::Bool;
        for (int t = 1; t <= kThemes; ++t) k["CC_Theme" + std::to_string(t)] = KeyType::Bool;
        // 8 themes of 9 levels make 72 levels with two keys each, 144 entries.
        for (int t = 1; t <= kThemes; ++t)
            for (int l = 1; l <= kLevels; ++l) {
                k[levelKey(t, l)] = KeyType::Bool;
                k[levelKey(t, l) + "_Stars"] = KeyType::Int;
            }
        return k;
    }();
    const auto found = keys.find(key);
    if (found == keys.end()) return std::nullopt;
    return found->second;
}

}  // namespace monkey
