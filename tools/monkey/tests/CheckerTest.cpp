// The checker over hand-written transcripts: each case is the script lines a runner took, the
// state line each `state` printed, and the failure kind the checker must name (or none).

#include <sys/wait.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Checker.h"

namespace {
using monkey::Checker;
using monkey::FailureKind;

// A state line with the given scene, time and store entries and globals left at their start.
std::string state(const std::string& scene, double t, const std::string& store = "\"PhoneCoinValue\": 10",
                  const std::string& globalsExtra = "", const std::string& extra = "") {
    // Joined as text rather than through a JSON library, so a case can put in bytes or values that
    // a library would refuse to write. store is the inside of its object, while globalsExtra and
    // extra are appended after existing entries and must bring their own leading comma. An empty
    // scene is written as null. The globals stand for theme 1, level 2, so the level's completion
    // key is THEME1_Level2.
    return "{\"t\": " + std::to_string(t) + ", \"scene\": " + (scene.empty() ? "null" : "\"" + scene + "\"") +
           ", \"store\": {" + store + "}, \"globals\": {\"selectedTheme\": 1, \"selectedCar\": 1, \"LevelNumber\": 2" +
           ", \"levelClear\": 0, \"moveState\": 4, \"accStop\": 0, \"_touchOnGrass\": 0, \"endFlagStaus\": false" +
           ", \"indicateDevice\": 0, \"isCBInterShow\": 0, \"AlertIndex\": 0, \"RingIndex\": 0" + globalsExtra + "}" +
           extra + "}";
}

// The line with one entry rewritten (each entry appears once in it).
std::string with(std::string line, const std::string& from, const std::string& to) {
    // The text in from must occur in the line: otherwise find returns npos and replace throws
    // std::out_of_range, so a mistyped case cannot pass unnoticed. The line is taken by value, so
    // shared constants such as kRace stay as they are and calls can be nested to change several
    // entries.
    line.replace(line.find(from), from.size(), to);
    return line;
}

// One script line and what the runner printed for it; output stays empty for commands that print
// no state line.
struct Step {
    std::string line;
    std::optional<std::string> output;
};
// Filled by position, so the order of the fields matters. The last two default to a normal exit
// with nothing on stderr, and most cases leave them out.
struct Case {
    const char* name;
    std::vector<Step> steps;
    // Nothing here means the checker must find no failure.
    std::optional<FailureKind> expected;
    // The plain exit code, not a wait status; check() converts it.
    int exitCode = 0;
    std::string stderrText;
};

// Uses a new Checker for each case, because it carries state from line to line: keys the script
// set, the last scene, a pending back check. The lines go in first and the exit status last, as in
// a real run.
std::optional<FailureKind> check(const Case& c) {
    Checker checker;
    for (const Step& s : c.steps) checker.line(s.line, s.output);
    // A wait status holds the exit code in its second byte, with the low bits zero when no signal
    // ended the process: code 2 becomes 512, from which WEXITSTATUS reads 2 again.
    checker.finish(c.exitCode << 8, c.stderrText);
    if (!checker.failure()) return std::nullopt;
    // Only the kind is compared, so the wording of a failure can change without touching these
    // cases.
    return checker.failure()->kind;
}

// Passed as extra, hence the leading comma. The car's x is in metres and the flag's in points, so
// at 32 points a metre the flag stands at 3.125 m and the car at 1 m has not reached it. Cases
// that need the flag passed set levelClear to 1 instead.
const std::string kRace = ", \"race\": {\"car\": [1, 2], \"speed\": 3, \"coins\": 0, \"picked\": 0, \"coinsTotal\": 5, "
                          "\"obstacles\": 0, \"flag\": [100, 20]}";

// The gate is up and taking presses, with no pass counted yet. Its number starts with 1, and the
// cases tap that key's point, 597 564.
const std::string kGateUp = ", \"grownUps\": {\"corner\": false, \"passes\": 0, \"gate\": {\"question\": "
                            "\"one thousand\", \"typed\": \"\", \"awake\": true}}";
// The state after the gate has opened: passes has gone from 0 to 1, the gate entry is gone and the
// corner is up.
const std::string kPassedOnce = ", \"grownUps\": {\"corner\": true, \"passes\": 1}";

// Many cases come in pairs that differ in one detail, so that a rule is shown both to fire and to
// hold back. A quiet check on a transition fails after "wait 1" but not after "wait 0.5", and the
// same tap at the gate is accepted with the grown-up tag and reported without it. A new rule
// should get both sides as well.
TEST(Checker, NamesTheFailureOfEachTranscript) {
    const std::vector<Case> cases = {
        {"a calm run", {{"state", state("Splash", 0)}, {"wait 1", {}}, {"state # quiet", state("Splash", 1)}}, {}},
        {"time going back", {{"state", state("Splash", 2)}, {"state", state("Splash", 1)}}, FailureKind::TimeBackwards},
        {"a scene no screen has", {{"state", state("Shop", 0)}}, FailureKind::UnknownScene},
        {"a state line cut short", {{"state", std::string("{\"t\": 1, \"sce")}}, FailureKind::BadJson},
        {"bytes that are not UTF-8", {{"state", state("Splash", 0, "\"odd\xff\": 1")}}, FailureKind::BadJson},
        {"a negative balance", {{"state", state("Splash", 0, "\"PhoneCoinValue\": -2147483600")}},
         FailureKind::NegativeBalance},
        {"a bool key stored as an int", {{"state", state("Splash", 0, "\"isSound\": 1")}}, FailureKind::KeyType},
        {"a key nobody wrote", {{"state", state("Splash", 0, "\"stray\": 1")}}, FailureKind::KeyType},
        {"a key the monkey wrote", {{"set stray int 4", {}}, {"state", state("Splash", 0, "\"stray\": 4")}}, {}},
        {"a global out of range", {{"state", with(state("Splash", 0), "\"LevelNumber\": 2", "\"LevelNumber\": 10")}},
         FailureKind::GlobalRange},
        {"a race figure that is not finite", {{"state", state("HelloWorld", 0, "", "", with(kRace, "\"speed\": 3", "\"speed\": null"))}},
         FailureKind::RaceNumbers},
        {"a sound race", {{"state", state("HelloWorld", 0, "", "", kRace)}}, {}},
        {"stuck sliding after a quiet second",
         {{"tap 1 1", {}}, {"wait 1", {}}, {"state # quiet", state("transition", 1)}}, FailureKind::StuckTransition},
        {"sliding while the wait was too short",
         {{"tap 1 1", {}}, {"wait 0.5", {}}, {"state # quiet", state("transition", 1)}}, {}},
        {"sliding while in the background",
         {{"background", {}}, {"wait 1", {}}, {"state # quiet", state("transition", 1)}}, {}},
        {"back key ignored on car selection",
         {{"wait 5", {}}, {"state # back-before", state("ChooseCar", 5)}, {"key back", {}}, {"wait 1", {}},
          {"state # back-after", state("ChooseCar", 6)}},
         FailureKind::BackKey},
        {"back key from the race",
         {{"wait 5", {}}, {"state # back-before", state("HelloWorld", 5, "", "", kRace)}, {"key back", {}},
          {"wait 1", {}}, {"state # back-after", state("ChooseLevel", 6)}},
         {}},
        {"main menu back key without a dialog",
         {{"wait 5", {}}, {"state # back-before", state("Splash", 5)}, {"key back", {}}, {"wait 1", {}},
          {"state # back-after", state("Splash", 6)}, {"tap 597 314", {}}, {"state # back-dialog", state("Splash", 6)}},
         FailureKind::ExitDialog},
        {"main menu back key with its dialog",
         {{"wait 5", {}}, {"state # back-before", state("Splash", 5)}, {"key back", {}}, {"wait 1", {}},
          {"state # back-after", state("Splash", 6)}, {"tap 597 314", {}},
          {"state # back-dialog", with(state("Splash", 6), "\"RingIndex\": 0", "\"RingIndex\": 20")}},
         {}},
        {"left past the flag without the level",
         {{"state", state("HelloWorld", 1, "", "", kRace)},
          {"state", with(state("ChooseLevel", 3), "\"levelClear\": 0", "\"levelClear\": 1")}},
         FailureKind::LevelLost},
        {"left past the flag with the level, then chose another theme",
         {{"state", state("HelloWorld", 1, "", "", kRace)},
          {"state", with(with(state("ChooseTheme", 3, "\"THEME1_Level2\": true"), "\"levelClear\": 0",
                              "\"levelClear\": 1"), "\"selectedTheme\": 1", "\"selectedTheme\": 3")}},
         {}},
        {"still past the flag in the race a second on without the level",
         {{"state", with(state("HelloWorld", 1, "", "", kRace), "\"levelClear\": 0", "\"levelClear\": 1")},
          {"state", with(state("HelloWorld", 2.5, "", "", kRace), "\"levelClear\": 0", "\"levelClear\": 1")}},
         FailureKind::LevelLost},
        {"a refused line where one was meant",
         {{"state", state("Splash", 0)}, {"race 9 1 1 # expect-error", {}}}, {}, 2, "log\nline 2: race needs\n"},
        {"a refused line where none was meant", {{"state", state("Splash", 0)}, {"race 9 1 1", {}}},
         FailureKind::ScriptRejected, 2, "line 2: race needs\n"},
        {"a taken line that should be refused", {{"race 9 1 1 # expect-error", {}}}, FailureKind::MissingError},
        {"a sanitizer report", {{"state", state("Splash", 0)}}, FailureKind::Sanitizer, 1,
         "x.cpp:3:4: runtime error: signed integer overflow\n"},
        {"a gate passed after a grown-up's keys",
         {{"state", state("Splash", 0, "", "", kGateUp)},
          {"tap 597 564 # grown-up", {}},
          {"state", state("Splash", 1, "", "", kPassedOnce)}},
         {}},
        {"a gate passed by a child's taps",
         {{"state", state("Splash", 0, "", "", kGateUp)}, {"tap 597 564", {}},
          {"state", state("Splash", 1, "", "", kPassedOnce)}},
         FailureKind::GatePassed},
        {"the parents' corner open with the gate never passed",
         {{"state", state("Splash", 0, "", "", ", \"grownUps\": {\"corner\": true, \"passes\": 0}")}},
         FailureKind::GatePassed},
        {"the back key closing a board is no screen's back move",
         {{"wait 5", {}}, {"state # back-before", state("ChooseTheme", 5, "", "", kGateUp)}, {"key back", {}},
          {"wait 1", {}}, {"state # back-after", state("ChooseTheme", 6)}},
         {}},
    };
    // EXPECT lets the remaining cases run after a mismatch, and the name tells which transcript it
    // was.
    for (const Case& c : cases) EXPECT_EQ(check(c), c.expected) << c.name;
}

TEST(Checker, NamesASignal) {
    Checker checker;
    // Here the number is passed unshifted: the low seven bits of a wait status hold the signal
    // that ended the process. No script line is needed for a crash to be named.
    checker.finish(SIGSEGV, "");
    // ASSERT stops the test here, since the next line dereferences the failure.
    ASSERT_TRUE(checker.failure());
    EXPECT_EQ(checker.failure()->kind, FailureKind::Crash);
}

}  // namespace

TEST(Screens, AGrownUpReadsTheGatesWordsAsTheNumber) {
    // Covers the comma, the hyphen, "and", a number ending in "hundred", and texts that are no
    // number. "two thousand, one hundred" leaves 2000 in the total and 1 * 100 in the current
    // part, 2100 together; "a lot" is turned down at its first word.
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"one thousand", 1000},
        {"four thousand and twelve", 4012},
        {"seven thousand, three hundred and forty-five", 7345},
        {"nine thousand, nine hundred and nineteen", 9919},
        {"two thousand, one hundred", 2100},
        {"", std::nullopt},
        {"a lot", std::nullopt},
    };
    // The comparison is between optionals, so a number where none is expected fails just like a
    // wrong number.
    for (const auto& [words, number] : cases) EXPECT_EQ(monkey::numberInWords(words), number) << words;
}
