// The headless runner, driven as a separate process the way automation uses it.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "GameHarness.h"
#include "main/FrameTimes.h"

namespace {

// Runs the built executable headless in a process of its own and judges it by exit code, standard
// output and standard error. runGame puts the script in a temporary folder, starts the command
// through a shell, reads the output to its end, then collects the errors from a file and deletes
// the folder. lines splits the output so that tests can count the state lines and parse them
// singly. A refused option or script line is expected to end with exit code 2 and a reason on
// standard error. The full-disk test builds its own command, because both its runs must happen
// inside one mount.
struct RunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs the runner with `script` as its script file, or with `--script scriptPath` when one is given.
RunResult runGame(const std::string& args, const std::string& script, const std::string& scriptPath = "") {
    const std::string dir = testsupport::makeTempDir("critterdrive-runner");
    const std::string scriptFile = dir + "/script.txt";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the runner opens it.
    std::ofstream(scriptFile) << script;
    const std::string errFile = dir + "/err.txt";
    // `args` goes in unquoted for the shell to split, so a value with a space must bring its own
    // quotes. popen hands back standard output only, which is why errors take the way through a
    // file.
    const std::string command = std::string(CRITTERDRIVE_EXE) + " --headless --data " + dir + "/data " + args +
                                " --script " + (scriptPath.empty() ? scriptFile : scriptPath) + " 2>" + errFile;
    RunResult result;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        // Output is read until the runner closes it; calling pclose first could cut off a runner
        // that is still writing. Appending by byte count keeps zero bytes too.
        std::array<char, 4096> buffer;
        while (std::size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) result.out.append(buffer.data(), n);
        const int status = pclose(pipe);
        // The code stays -1 when the shell did not start or did not exit normally, so it cannot
        // pass for an expected 0 or 2.
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::ifstream err(errFile);
    std::stringstream errText;
    errText << err.rdbuf();
    result.err = errText.str();
    testsupport::removeTree(dir);
    return result;
}

// A newline at the end adds no empty element: "a\nb\n" gives two lines, and empty text gives none.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

}  // namespace

TEST(Runner, PrintsAStateLinePerCommandAndAFinalOne) {
    const auto r = runGame("", "state\nwait 1   # a comment\n\nset PhoneCoinValue int 42\nstate\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto out = lines(r.out);
    // Two `state` commands give two lines and the end of the run gives the third; the trailing
    // comment and the blank line in the script count for nothing.
    ASSERT_EQ(out.size(), 3u) << r.out;
    EXPECT_NE(out[0].find("\"scene\": \"Splash\""), std::string::npos) << out[0];
    EXPECT_NE(out[0].find("\"isSound\": true"), std::string::npos);
    EXPECT_NE(out[0].find("\"Car0Purchase\": 1"), std::string::npos);
    EXPECT_NE(out[0].find("\"globals\": {\"selectedTheme\": 0"), std::string::npos);
    EXPECT_NE(out[0].find("\"audio\": {\"music\""), std::string::npos);
    EXPECT_NE(out[1].find("\"PhoneCoinValue\": 42"), std::string::npos) << out[1];
    // The text has no closing comma, so it matches any time from 1.0 to just under 1.1, which
    // leaves room for the launch frame on top of the one-second wait.
    EXPECT_NE(out[1].find("\"t\": 1.0"), std::string::npos) << out[1];
}

TEST(Runner, AnUnreadableLineStopsTheRunWithItsNumber) {
    struct Case { const char* script; const char* mentions; };
    const Case cases[] = {
        {"state\nfly 3\nstate\n", "line 2"},
        {"wait x\n", "line 1"},
        {"set isSound text 1\n", "bool or int"},
        {"tap 10\n", "line 1"},
        {"race 9 1 1\n", "THEME 1-8"},
        {"key menu\n", "only 'back'"},
        {"pad x down\n", "unknown pad button 'x'"},
        {"pad a sideways\n", "'down' or 'up'"},
        {"pad a up\n", "pad a is already up"},
        {"pad a down\npad a down\n", "line 2: pad a is already down"},
        {"screenshot shot.png\n", "--render"},
    };
    for (const auto& c : cases) {
        const auto r = runGame("", c.script);
        EXPECT_EQ(r.exitCode, 2) << c.script;
        EXPECT_NE(r.err.find(c.mentions), std::string::npos) << c.script << " → " << r.err;
        // The one line allowed is the `state` ahead of `fly 3`; a second would mean that the run
        // went on or still printed its final line.
        EXPECT_LE(lines(r.out).size(), 1u) << "nothing after the bad line runs: " << r.out;
    }
}

TEST(Runner, PadCommandsWalkTheMenusAndTheStateShowsTheHighlight) {
    // The first pad press only brings up the highlight, so `down` leaves it on PLAY. A is then
    // held for two frames, and the wait gives the next screen time to replace the menu.
    const auto r = runGame("", "wait 5\nstate\npad down down\npad down up\nstate\n"
                               "pad a down\nframes 2\npad a up\nwait 1.5\nstate\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto out = lines(r.out);
    ASSERT_GE(out.size(), 3u) << r.out;
    // Without a highlight the key is absent, not null, hence the count.
    EXPECT_EQ(nlohmann::json::parse(out[0]).count("focus"), 0u) << "no highlight before the pad is used";
    EXPECT_EQ(nlohmann::json::parse(out[1])["focus"], nlohmann::json::array({528.0, 93.0})) << "PLAY: " << out[1];
    EXPECT_EQ(nlohmann::json::parse(out[2])["scene"], "ChooseTheme") << "A pressed PLAY: " << out[2];
}

TEST(Runner, RaceCommandSetsTheChoicesAndSlidesTheRaceIn) {
    const auto r = runGame("--size 1136x640", "race 3 2 5\nframes 1\nstate\nwait 1\nstate\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto out = lines(r.out);
    ASSERT_GE(out.size(), 2u);
    // One frame after `race` the new scene is still sliding in, so the state names the transition;
    // a second later it names the race.
    EXPECT_NE(out[0].find("\"scene\": \"transition\""), std::string::npos) << out[0];
    EXPECT_NE(out[1].find("\"scene\": \"HelloWorld\""), std::string::npos) << out[1];
    // The arguments are theme, car and level in that order: `race 3 2 5` must show up as 3, 2 and
    // 5.
    EXPECT_NE(out[1].find("\"selectedTheme\": 3, \"selectedCar\": 2, \"LevelNumber\": 5"), std::string::npos);
    EXPECT_NE(out[1].find("\"indicateDevice\": 5"), std::string::npos);
}

TEST(Runner, BadOptionsAreRefusedClearly) {
    // An empty script is a valid run, so exit code 2 can only come from the size, whose width is
    // 0.
    const auto r = runGame("--size 0x768", "");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("--size"), std::string::npos) << r.err;
}

// A seed is the whole 64-bit range or refused: past it, as below it, no seed stands in for another.
TEST(Runner, SeedsOutsideTheirRangeAreRefusedAlike) {
    // Wrapped to 64 bits, -1 would turn into 18446744073709551615 and 18446744073709551616 into 0,
    // both of them valid seeds. The others are too long, signed, hexadecimal or followed by a
    // space.
    for (const char* seed : {"-1", "18446744073709551616", "99999999999999999999999", "+5", "0x10", "5 "}) {
        // The single quotes carry the space of `5 ` through the shell; without them the runner
        // would be given a plain 5 and accept it.
        const auto r = runGame(std::string("--seed '") + seed + "'", "");
        EXPECT_EQ(r.exitCode, 2) << seed;
        EXPECT_NE(r.err.find("--seed wants a whole number from 0 to 18446744073709551615, not '" + std::string(seed) + "'"),
                  std::string::npos) << seed << " → " << r.err;
        EXPECT_TRUE(r.out.empty()) << seed;
    }
    // Both ends of the range belong to it.
    for (const char* seed : {"0", "18446744073709551615"}) {
        const auto r = runGame(std::string("--seed ") + seed, "");
        EXPECT_EQ(r.exitCode, 0) << seed << " → " << r.err;
    }
}

TEST(Runner, ScreensBelowTheMinimumAreRefusedBeforeAnythingIsBuilt) {
    struct Case { const char* size; const char* says; };
    // Each side is checked by itself: 319x768 is one short in width, 1024x199 one short in height
    // and 16385x768 one over the maximum. `12x` has no height at all, so it gets the message about
    // the form.
    const Case cases[] = {
        {"1x1", "at least 320x200"},   {"1x768", "at least 320x200"}, {"1024x1", "at least 320x200"},
        {"2x2", "at least 320x200"},   {"319x768", "at least 320x200"}, {"1024x199", "at least 320x200"},
        {"16385x768", "at most 16384"}, {"12x", "WxH"},
    };
    for (const auto& c : cases) {
        // The script would print at least a final state line, so empty output shows that the size
        // was refused before the first command.
        const auto r = runGame(std::string("--size ") + c.size, "race 1 7 1\nwait 1\n");
        EXPECT_EQ(r.exitCode, 2) << c.size;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.size << " → " << r.err;
        EXPECT_TRUE(r.out.empty()) << c.size << ": nothing runs";
    }
}

TEST(Runner, TheSmallestScreenRacesWithFiniteBodies) {
    // The touch that `down` starts is not lifted again, so it is held through the last three
    // seconds.
    const auto r = runGame("--size 320x200", "race 1 7 1\nwait 2\ndown 1 914 110\nwait 3\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("\"race\": {\"car\": ["), std::string::npos) << r.out;
    // The search covers the whole output, so no other field may be null either.
    EXPECT_EQ(r.out.find("null"), std::string::npos) << "a NaN position prints as null: " << r.out;
}

TEST(Runner, WaitAndFramesStopAtAnHourOfGameTimeACommand) {
    struct Case { const char* fps; const char* script; const char* says; };
    const Case cases[] = {
        {"60", "frames 99999999999999999999\n", "over the limit of 216000 frames"},
        {"60", "frames 216001\n", "over the limit of 216000 frames"},
        {"60", "wait 1e7\n", "over the limit of 3600 seconds"},
        {"60", "wait 1e300\n", "over the limit of 3600 seconds"},
        {"60", "wait inf\n", "over the limit of 3600 seconds"},
        {"1", "wait 3600\nframes 3601\n", "line 2: 'frames 3601' is over the limit of 3600 frames"},
        {"1", "frames 3600\nwait 3600.5\n", "line 2: 'wait 3600.5' is over the limit"},
        {"60", "wait nan\n", "bad number of seconds"},
    };
    for (const auto& c : cases) {
        const auto r = runGame(std::string("--fps ") + c.fps, c.script);
        EXPECT_EQ(r.exitCode, 2) << c.script;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.script << " → " << r.err;
        // These scripts hold no `state`, so only the final line could print, and a refused run
        // leaves that out.
        EXPECT_TRUE(r.out.empty()) << c.script;
    }
    const auto atTheLimit = runGame("--fps 1", "wait 3600\nframes 3600\n");
    ASSERT_EQ(atTheLimit.exitCode, 0) << atTheLimit.err;
    // 3600 seconds and 3600 frames at one frame a second make 7200, and the launch frame adds one.
    // The comma pins the whole number.
    EXPECT_NE(atTheLimit.out.find("\"t\": 7201,"), std::string::npos) << atTheLimit.out;
}

TEST(Runner, OnlyARegularFileIsAScript) {
    const std::string dir = testsupport::makeTempDir("critterdrive-script");
    struct Case { std::string path; const char* says; };
    // Reading /dev/null would give an empty script, which is valid, so it has to be refused for
    // its file type.
    const Case cases[] = {
        {dir, "is not a regular file (it is a folder)"},
        {"/dev/null", "is not a regular file"},
        {dir + "/missing.txt", "no script at"},
    };
    for (const auto& c : cases) {
        const auto r = runGame("", "", c.path);
        EXPECT_EQ(r.exitCode, 2) << c.path;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.path << " → " << r.err;
        EXPECT_TRUE(r.out.empty()) << c.path;
    }
    testsupport::removeTree(dir);
}

TEST(Runner, AKeyThatIsNotPrintableUtf8IsRefusedAtSet) {
    // In turn: a byte that UTF-8 never uses, a lead byte without its continuation, an encoded
    // surrogate (U+D800), an overlong form of `/`, and a control character, which is valid UTF-8
    // but not printable.
    for (const char* key : {"bad\xff", "\xc3", "\xed\xa0\x80", "\xc0\xaf", "tab\x01key"}) {
        const auto r = runGame("", std::string("state\nset ") + key + " int 1\nstate\n");
        EXPECT_EQ(r.exitCode, 2) << key;
        EXPECT_NE(r.err.find("line 2: key '"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("is not printable UTF-8"), std::string::npos) << r.err;
        EXPECT_EQ(lines(r.out).size(), 1u) << "only the state before the bad line: " << r.out;
    }
}

TEST(Runner, EveryStateLineIsValidJsonWhateverTheKeys) {
    // The first key contains quotes and backslashes, which JSON must escape; the second ends in a
    // two-byte and a three-byte UTF-8 character.
    const auto r = runGame("", "set \"quote\\back\\slash\" int 3\nset caf\xc3\xa9\xe2\x82\xac bool true\nrace 1 1 1\nwait 1\nstate\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto out = lines(r.out);
    ASSERT_EQ(out.size(), 2u) << r.out;
    for (const auto& line : out) {
        // ordered_json keeps the keys as written, so the comparison below checks their order too;
        // plain json would sort them by name.
        nlohmann::ordered_json state;
        ASSERT_NO_THROW(state = nlohmann::ordered_json::parse(line)) << line;
        EXPECT_EQ(state["store"]["\"quote\\back\\slash\""], 3) << line;
        EXPECT_EQ(state["store"]["caf\xc3\xa9\xe2\x82\xac"], true) << line;
        std::vector<std::string> keys;
        for (const auto& [key, value] : state.items()) keys.push_back(key);
        EXPECT_EQ(keys, (std::vector<std::string>{"t", "scene", "store", "globals", "audio", "messages", "grownUps", "race"}));
    }
    // Parsing hides the escapes, so the raw text is checked as well: a backslash stands before
    // each quote and each backslash of the key.
    EXPECT_NE(out[0].find(R"("\"quote\\back\\slash\"": 3)"), std::string::npos) << out[0];
}

TEST(Runner, AStateLineReportsTheEffectsPlayedSinceTheLastOne) {
    // Reporting empties the list: the first `state` shows the first tap's effects, the second
    // finds none, and the final line shows those of the second tap.
    const auto r = runGame("", "wait 20\ntap 927 80\nstate\nstate\ntap 927 80\nwait 1\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto out = lines(r.out);
    ASSERT_EQ(out.size(), 3u) << r.out;
    EXPECT_NE(out[0].find("\"effects\": [\""), std::string::npos) << out[0];
    EXPECT_NE(out[1].find("\"effects\": []"), std::string::npos) << out[1];
    EXPECT_NE(out[2].find("\"effects\": [\""), std::string::npos) << out[2];
}

TEST(Runner, FrameTimesReportEveryFrameAndLeaveTheStateLinesAlone) {
    const std::string script = "state\nwait 1\nset PhoneCoinValue int 42\ntap 512 384\nframes 9\nbackground\nforeground\nstate\n";
    const auto plain = runGame("--seed 3", script);
    const auto timed = runGame("--seed 3 --frame-times", script);
    ASSERT_EQ(timed.exitCode, 0) << timed.err;
    // Both runs share seed and script, so any difference in standard output would come from the
    // timing option.
    EXPECT_EQ(timed.out, plain.out);
    EXPECT_EQ(plain.err.find("frame times:"), std::string::npos);
    // 60 frames of the wait, the tap's one and 9 more; the launch frame is not one of them.
    EXPECT_NE(timed.err.find("frame times: 70 frames"), std::string::npos) << timed.err;
    const auto at = timed.err.find(runner::kFrameTimesJsonPrefix);
    ASSERT_NE(at, std::string::npos) << timed.err;
    // The JSON takes up the rest of the prefix's line; lines(...)[0] drops whatever is printed
    // after it.
    const auto json = nlohmann::json::parse(lines(timed.err.substr(at + std::string(runner::kFrameTimesJsonPrefix).size()))[0]);
    EXPECT_EQ(json["histogram"]["count"], 70);
    EXPECT_EQ(json["slowest"].size(), runner::FrameTimes::kKept);
}

// On a disk with no room left (a tmpfs in a private mount namespace; needs root, which CI has) the
// store keeps sets in memory and the state line names them, so a reader can tell what a kill
// would lose; a state line whose values all reached the file names none.
TEST(Runner, AStateLineNamesTheValuesOnlyMemoryHolds) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a small disk needs root";
    const std::string dir = testsupport::makeTempDir("critterdrive-fulldisk");
    std::string sets;
    // The names alone come to about 60 kB (37 characters and the number, 1500 times); the test
    // relies on the store needing more than the 128 kB disk for them.
    for (int i = 0; i < 1500; ++i) sets += "set level.with.a.long.name.to.fill.pages." + std::to_string(i) + " int " + std::to_string(i) + "\n";
    std::ofstream(dir + "/fill.txt") << sets << "state\n";
    std::ofstream(dir + "/room.txt") << "set PhoneCoinValue int 3\nstate\n";
    const std::string runner = std::string(CRITTERDRIVE_EXE) + " --headless --data " + dir + "/disk/data --script ";
    // The two runs share one data folder, so room.txt must go first, while there is space. The
    // outputs are written beside the mount, not on it, because the small disk vanishes with its
    // namespace. The && chain also demands that a run on a full disk exits with 0.
    const std::string command = "mkdir -p " + dir + "/disk && unshare -m sh -c 'mount --make-rprivate / && mount -t tmpfs -o size=128k tmpfs " +
                                dir + "/disk && " + runner + dir + "/room.txt >" + dir + "/room.out 2>&1 && " + runner + dir +
                                "/fill.txt >" + dir + "/fill.out 2>&1'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // Errors are mixed into these outputs, so lines that do not start with a brace are skipped. If
    // no state line is found, the empty string fails to parse below.
    auto firstState = [&](const char* name) {
        std::ifstream in(dir + "/" + name);
        for (std::string line; std::getline(in, line);)
            if (line.starts_with("{")) return line;
        return std::string();
    };
    const std::string roomLine = firstState("room.out"), fillLine = firstState("fill.out");
    testsupport::removeTree(dir);
    const auto room = nlohmann::ordered_json::parse(roomLine);
    EXPECT_EQ(room["store"]["PhoneCoinValue"], 3);
    EXPECT_FALSE(room.contains("unsaved")) << roomLine;
    const auto full = nlohmann::ordered_json::parse(fillLine);
    ASSERT_TRUE(full.contains("unsaved")) << fillLine.substr(0, 300);
    const auto& unsaved = full["unsaved"];
    ASSERT_FALSE(unsaved.empty());
    // Key 1499 is set last, when the disk is already full.
    EXPECT_NE(std::find(unsaved.begin(), unsaved.end(), "level.with.a.long.name.to.fill.pages.1499"), unsaved.end());
    // A value that missed the file must still be readable in the store.
    for (const auto& key : unsaved) EXPECT_TRUE(full["store"].contains(key.get<std::string>())) << key;
    EXPECT_EQ(full["store"]["level.with.a.long.name.to.fill.pages.1499"], 1499);
}
