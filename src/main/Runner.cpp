/*
 * Plays a text script against the game without a window and prints the game's state as one-line
 * JSON. launch must come before run, since it opens the store and starts the game; run then hands
 * each line to runLine, which checks the words before acting on them. Frames are stepped in
 * advanceFrames alone, so commands such as `down` or `set` take no game time. asInput measures
 * what such a command costs and leaves the sum in Impl, where the next frame's sample picks it up.
 * stateJson takes the effects and messages gathered since the previous state line, so printing a
 * state changes what the next one shows.
 */
#include "main/Runner.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <vector>

#if defined(__linux__)
#include <time.h>
#endif

#include "app/AppDelegate.h"
#include "app/ScreenManager.h"
#include "core/GameState.h"
#include "core/GrownUpsGate.h"
#include "menus/ParentsCorner.h"
#include "engine/Engine.h"
#include "engine/platform/StartupTrace.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/store/SettingsStore.h"
#include "main/FrameTimes.h"
#include "main/Json.h"
#include "race/RaceProbe.h"

namespace runner {

namespace {

eng::HeadlessPlatform::Options platformOptions(const Options& options) {
    eng::HeadlessPlatform::Options p;
    p.size = options.size;
    p.fps = options.fps;
    p.assetRoot = options.assetRoot;
    p.seed = options.seed;
    return p;
}

// Splits on any whitespace, so indentation and the carriage return of a Windows line ending
// disappear. A word cannot contain a space and there is no quoting.
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// Leaves `value` untouched on failure, as the other parsers here do.
bool parseFloat(const std::string& text, float& value) {
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // The negated comparison also refuses NaN, for which every comparison is false. Infinity and
    // values such as 1e39 are beyond the largest float and stop here, before the cast.
    if (end == text.c_str() || *end != '\0' || !(std::fabs(v) <= std::numeric_limits<float>::max())) return false;
    value = static_cast<float>(v);
    return true;
}

bool parseLong(const std::string& text, long& value) {
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text.c_str(), &end, 10);
    // An empty text stops at its own start and "12x" stops at the x, so both are refused. strtol
    // reports overflow through errno alone, which is why errno is cleared first.
    if (end == text.c_str() || *end != '\0' || errno == ERANGE) return false;
    value = v;
    return true;
}

// `text` with every byte outside printable ASCII as \xNN, for a message about bad input.
std::string printableBytes(const std::string& text) {
    std::string out;
    // The byte has to be unsigned: as a negative char, 0xC3 would be widened by the formatting and
    // print as \xffffffc3 instead of \xc3.
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
        } else {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\x%02x", c);
            out += buffer;
        }
    }
    return out;
}

// Drops trailing zeros, so a limit of 3600 reads "3600" in a message where std::to_string would
// give "3600.000000".
std::string formatNumber(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

bool parseIntArg(const std::string& text, int& value) {
    long v = 0;
    // Where long has 64 bits this is the range check for int; where it has 32, parseLong has
    // already refused overflow. The lower bound is a subtraction because 2147483648 does not fit a
    // 32-bit long.
    if (!parseLong(text, v) || v < -2147483647L - 1 || v > 2147483647L) return false;
    value = static_cast<int>(v);
    return true;
}

// This thread's CPU time, which tells a frame that worked from one that waited or was preempted.
double cpuMs() {
#if defined(__linux__)
    timespec t{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t) == 0) return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
#endif
    // A negative result means "cannot tell"; callers test for it before subtracting two readings.
    return -1;
}

// The counters are running totals, so a caller keeps an earlier copy and subtracts it to learn
// what happened in between.
eng::SettingsStore::Activity storeActivity() { return eng::UserDefault::getInstance()->store().activity(); }

// `options` when its screen can be played on; nothing is built for one that cannot.
const Options& playable(const Options& options) {
    const std::string problem = screenSizeProblem(options.size);
    if (!problem.empty()) throw std::invalid_argument(problem);
    return options;
}

}  // namespace

// Returns the reason a size is refused, or an empty string when it is fine. Both tests are written
// as a negated "in range", so a NaN side fails as well.
std::string screenSizeProblem(const eng::Size& size) {
    if (!(size.width >= kMinScreenWidth && size.height >= kMinScreenHeight))
        return "the screen must be at least " + std::to_string(kMinScreenWidth) + "x" + std::to_string(kMinScreenHeight);
    if (!(size.width <= kMaxScreenSide && size.height <= kMaxScreenSide))
        return "the screen must be at most " + std::to_string(kMaxScreenSide) + " on each side";
    return "";
}

// Writes `size` only on success. The text is cut at the first x, so "x768" has an empty width and
// is refused as not being whole numbers.
bool parseSize(const std::string& text, eng::Size& size, std::string& error) {
    const auto x = text.find('x');
    long w = 0, h = 0;
    if (x == std::string::npos || !parseLong(text.substr(0, x), w) || !parseLong(text.substr(x + 1), h)) {
        error = "'" + text + "' is not WxH in whole numbers, e.g. 1024x768";
        return false;
    }
    // Clamping to one step outside the allowed range keeps a huge number from being rounded on its
    // way to float while still failing the size check. A width of -500 becomes -1 and is reported
    // as too small; a width of 99999999 becomes kMaxScreenSide + 1 and is reported as too large.
    const eng::Size parsed(float(std::clamp<long>(w, -1, kMaxScreenSide + 1)), float(std::clamp<long>(h, -1, kMaxScreenSide + 1)));
    error = screenSizeProblem(parsed);
    if (!error.empty()) return false;
    size = parsed;
    return true;
}

bool parseSeed(const std::string& text, std::uint64_t& seed) {
    // Digits only, so a sign or a space is refused. The largest 64-bit value has 20 digits, and
    // leading zeros count towards that length.
    if (text.empty() || text.size() > 20 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    std::uint64_t value = 0;
    for (const char digit : text) {
        const auto d = std::uint64_t(digit - '0');
        // Tests before multiplying, because unsigned arithmetic would wrap silently. With
        // 1844674407370955161 read so far, a final 5 gives exactly the maximum and passes, while a
        // final 6 is refused.
        if (value > (std::numeric_limits<std::uint64_t>::max() - d) / 10) return false;
        value = value * 10 + d;
    }
    seed = value;
    return true;
}

// Looks at the file's kind before opening it: a folder can open as a stream and fail only when
// read, which would look like an empty script. Symbolic links are followed, so a link to a regular
// file is accepted.
bool openScript(const std::string& path, std::ifstream& file, std::string& error) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) {
        error = "no script at '" + path + "'";
        return false;
    }
    if (!std::filesystem::is_regular_file(status)) {
        error = "script '" + path + "' is not a regular file" +
                (std::filesystem::is_directory(status) ? std::string(" (it is a folder)") : std::string());
        return false;
    }
    file.open(path);
    if (!file) {
        error = "cannot read script '" + path + "'";
        return false;
    }
    return true;
}

// What the runner keeps between commands: the platform it drives, how far it has reported
// messages, which pad buttons are down, and the frame-time bookkeeping.
struct Runner::Impl {
    explicit Impl(const Options& options) : platform(platformOptions(options)) {}
    eng::HeadlessPlatform platform;
    // Index of the first message not yet reported by a state line.
    std::size_t messagesSeen = 0;
    // Indexed by the button's enum value, so RightTrigger has to stay the last enumerator.
    std::array<bool, std::size_t(eng::PadButton::RightTrigger) + 1> padHeld{};  // the `pad` command's buttons down

    // The frame-time record, kept only with Options::frameTimes once the game has launched.
    bool recording = false;
    FrameTimes frameTimes;
    long frameNumber = 0;
    double inputMs = 0, inputCpuMs = 0;      // input handled since the last frame
    // The first is the baseline for one frame's writes and folds and moves on with each frame; the
    // second stays put, for the background folds of the whole run.
    eng::SettingsStore::Activity storeAtLastFrame, storeAtLaunch;
    const eng::Scene* sceneAtLastFrame = nullptr;
    // Moves the baselines to the present, so store work and scene changes before this call are not
    // charged to the next frame. Input time already collected is kept.
    void startFrameRecord() {
        storeAtLastFrame = storeActivity();
        sceneAtLastFrame = eng::Director::getInstance()->getRunningScene();
    }
};

// Throws std::invalid_argument for a size that cannot be played. Members are initialised in the
// order the class declares them, so options_ has to be declared before impl_ for the check to come
// before the platform is built.
Runner::Runner(const Options& options) : options_(playable(options)), impl_(std::make_unique<Impl>(options)) {}

// This body runs before impl_ is destroyed, so the director is reset while the platform still
// exists.
Runner::~Runner() { eng::Director::getInstance()->reset(); }

// The order matters: sound recording starts first so that effects played during start-up are
// captured, and the store opens before the app is created so that settings read at start-up come
// from the chosen folder.
void Runner::launch() {
    // State lines report the effects played since the last one; they are taken and forgotten there.
    eng::AudioEngine::getInstance()->setRecording(true);
    eng::UserDefault::getInstance()->openAt(options_.dataDir.empty() ? eng::defaultDataDir() : options_.dataDir);
    eng::startup::mark("store opened");
    AppDelegate* app = critterdrive_app_init(nullptr, nullptr);
    // Without a renderer attached nothing ever shows a frame.
    eng::Director::getInstance()->setDrawing(options_.render);
    impl_->platform.launch(*app);
    eng::startup::mark("game launched");
    // Runs before recording is switched on, so the first frame's start-up work stays out of the
    // frame times.
    advanceFrames(1);
    eng::startup::mark("first frame");
    if (options_.frameTimes) {
        impl_->recording = true;
        impl_->startFrameRecord();
        // Both baselines start equal, so folds made while launching are left out of the report.
        impl_->storeAtLaunch = impl_->storeAtLastFrame;
    }
}

// The one place where frames are stepped. Without recording it reads no clocks; a count of zero
// does nothing.
void Runner::advanceFrames(long count) {
    Impl& impl = *impl_;
    for (long i = 0; i < count; ++i) {
        if (!impl.recording) {
            impl.platform.frame();
        } else {
            const double wall0 = eng::startup::nowMs(), cpu0 = cpuMs();
            impl.platform.frame();
            const double wall1 = eng::startup::nowMs(), cpu1 = cpuMs();
            auto* director = eng::Director::getInstance();
            const eng::Scene* scene = director->getRunningScene();
            const auto store = storeActivity();
            FrameSample sample;
            sample.inputMs = impl.inputMs;
            // Input of 0.2 ms followed by a tick of 12.1 ms is recorded as a frame of 12.3 ms.
            sample.wallMs = impl.inputMs + (wall1 - wall0);
            sample.cpuMs = cpu0 < 0 ? -1 : impl.inputCpuMs + (cpu1 - cpu0);
            sample.gameSeconds = director->getTotalTime();
            sample.scene = scene ? scene->getName() : std::string();
            sample.frame = ++impl.frameNumber;
            // The baseline dates from the end of the previous frame, so writes caused by commands
            // given in between are counted here too.
            sample.writes = store.writes - impl.storeAtLastFrame.writes;
            sample.folds = store.folds - impl.storeAtLastFrame.folds;
            sample.sceneChanged = scene != impl.sceneAtLastFrame;
            impl.frameTimes.add(sample);
            // Cleared once the sample has been stored; otherwise the same input would be charged
            // again to the next frame.
            impl.inputMs = impl.inputCpuMs = 0;
            impl.storeAtLastFrame = store;
            impl.sceneAtLastFrame = scene;
        }
        // Called after the sample is taken, so the hook's own time is not part of the measured
        // frame. It runs for unrecorded frames as well.
        if (afterFrame_) afterFrame_();
    }
}

// Input reaches the game between frames; a window would handle it inside the next frame, so its
// cost is added to that frame.
template <class Call> void Runner::asInput(Call&& call) {
    if (!impl_->recording) {
        call();
        return;
    }
    const double wall0 = eng::startup::nowMs(), cpu0 = cpuMs();
    call();
    // Added rather than assigned, because several commands can arrive before the next frame and it
    // pays for them all.
    impl_->inputMs += eng::startup::nowMs() - wall0;
    if (cpu0 >= 0) impl_->inputCpuMs += cpuMs() - cpu0;
}

void Runner::reportFrameTimes(std::ostream& out) const {
    // Without recording there is nothing to report, and nothing is printed.
    if (!impl_->recording) return;
    // The store counts from before the launch, so the launch figure is subtracted to leave this
    // run's folds.
    impl_->frameTimes.setBackgroundFolds(storeActivity().backgroundFolds - impl_->storeAtLaunch.backgroundFolds);
    impl_->frameTimes.report(out);
}

// Scripts give points on a 1024 by 768 design, whatever the screen size. Each axis scales on its
// own: on a 2048x1536 screen, (512, 384) becomes (1024, 768).
eng::Vec2 Runner::designToScreen(float x, float y) const {
    return eng::Vec2(x * options_.size.width / 1024.0f, y * options_.size.height / 768.0f);
}

// Stops at the first line that fails and returns 2 without the closing state; what earlier lines
// did stays done. A script that reaches its end prints a final state and returns 0.
int Runner::run(std::istream& script, std::ostream& out, std::ostream& err) {
    std::string line;
    int number = 0;
    while (std::getline(script, line)) {
        // Blank and comment lines count too, so the number matches what a text editor shows.
        ++number;
        std::string error;
        if (!runLine(line, number, out, error)) {
            err << "line " << number << ": " << error << std::endl;
            return 2;
        }
    }
    out << stateJson() << std::endl;
    return 0;
}

// Returns false with `error` set when the line is refused, and true for a line with nothing on it.
bool Runner::runLine(const std::string& rawLine, int /*lineNumber*/, std::ostream& out, std::string& error) {
    // A # starts a comment even in the middle of a word, so a key or file name cannot contain one.
    // With no # the search yields npos and the whole line is kept.
    const std::string line = rawLine.substr(0, rawLine.find('#'));
    const auto w = words(line);
    if (w.empty()) return true;
    const std::string& cmd = w[0];
    auto wantArgs = [&](std::size_t n, const char* usage) {
        // The command itself is the first word, hence the extra one.
        if (w.size() == n + 1) return true;
        error = std::string("'") + cmd + "' takes " + usage;
        return false;
    };
    auto& platform = impl_->platform;

    if (cmd == "wait") {
        if (!wantArgs(1, "one number of seconds")) return false;
        char* end = nullptr;
        const double seconds = std::strtod(w[1].c_str(), &end);
        // Infinity gets past this test and is caught by the limit below.
        if (end == w[1].c_str() || *end != '\0' || std::isnan(seconds) || seconds < 0) {
            error = "bad number of seconds '" + w[1] + "'";
            return false;
        }
        if (seconds > kMaxSecondsPerCommand) {
            error = "'wait " + w[1] + "' is over the limit of " + formatNumber(kMaxSecondsPerCommand) +
                    " seconds (one hour of game time) a command";
            return false;
        }
        // Rounds to the nearest whole frame: at 60 fps, half a second is 30 frames and 0.001
        // seconds is none.
        advanceFrames(std::lround(seconds * options_.fps));
    } else if (cmd == "frames") {
        if (!wantArgs(1, "one frame count")) return false;
        char* end = nullptr;
        errno = 0;
        const long long n = std::strtoll(w[1].c_str(), &end, 10);
        if (end == w[1].c_str() || *end != '\0' || n < 0) { error = "bad frame count '" + w[1] + "'"; return false; }
        const long maxFrames = std::lround(kMaxSecondsPerCommand * options_.fps);
        // strtoll returns its largest value on overflow, so an enormous count gets this message
        // about the limit; a negative one was already refused above.
        if (errno == ERANGE || n > maxFrames) {
            error = "'frames " + w[1] + "' is over the limit of " + std::to_string(maxFrames) +
                    " frames (one hour of game time at " + formatNumber(options_.fps) + " fps) a command";
            return false;
        }
        advanceFrames(static_cast<long>(n));
    } else if (cmd == "tap") {
        float x = 0, y = 0;
        if (!wantArgs(2, "X Y")) return false;
        if (!parseFloat(w[1], x) || !parseFloat(w[2], y)) { error = "bad point"; return false; }
        // The finger stays down for one whole frame before it lifts, so the game sees the press
        // and the release in different frames. It is finger 0, the same one that `down 0` uses.
        // The release is charged to the following frame.
        asInput([&] { platform.touchDown(0, designToScreen(x, y)); });
        advanceFrames(1);
        asInput([&] { platform.touchUp(0); });
    } else if (cmd == "down" || cmd == "move") {
        int id = 0;
        float x = 0, y = 0;
        if (!wantArgs(3, "ID X Y")) return false;
        if (!parseIntArg(w[1], id) || !parseFloat(w[2], x) || !parseFloat(w[3], y)) { error = "bad finger or point"; return false; }
        // No frame passes here, so a script can place several fingers before the next `wait` or
        // `frames` and have them all down in the same frame.
        asInput([&] {
            if (cmd == "down")
                platform.touchDown(id, designToScreen(x, y));
            else
                platform.touchMove(id, designToScreen(x, y));
        });
    } else if (cmd == "up") {
        int id = 0;
        if (!wantArgs(1, "ID")) return false;
        if (!parseIntArg(w[1], id)) { error = "bad finger '" + w[1] + "'"; return false; }
        asInput([&] { platform.touchUp(id); });
    } else if (cmd == "key") {
        if (!wantArgs(1, "a key name (back)")) return false;
        if (w[1] != "back") { error = "unknown key '" + w[1] + "' (only 'back')"; return false; }
        // Only the release is sent; no press comes before it.
        asInput([&] { platform.keyRelease(eng::KeyCode::Back); });
    } else if (cmd == "pad") {
        if (!wantArgs(2, "BUTTON down|up")) return false;
        struct Name {
            const char* name;
            eng::PadButton button;
        };
        static constexpr Name kButtons[] = {
            {"up", eng::PadButton::Up}, {"down", eng::PadButton::Down}, {"left", eng::PadButton::Left},
            {"right", eng::PadButton::Right}, {"a", eng::PadButton::A}, {"b", eng::PadButton::B},
            {"back", eng::PadButton::Back}, {"lt", eng::PadButton::LeftTrigger}, {"rt", eng::PadButton::RightTrigger}};
        // Each entry carries its own button, so the table's order is free; this check makes the
        // build fail when a button is added to the enum but not named here.
        static_assert(std::size(kButtons) == std::size_t(eng::PadButton::RightTrigger) + 1, "every pad button");
        const Name* found = nullptr;
        for (const Name& n : kButtons)
            if (w[1] == n.name) found = &n;
        if (!found) {
            error = "unknown pad button '" + w[1] + "' (up, down, left, right, a, b, back, lt, rt)";
            return false;
        }
        if (w[2] != "down" && w[2] != "up") {
            error = "a pad button goes 'down' or 'up', not '" + w[2] + "'";
            return false;
        }
        const bool down = w[2] == "down";
        const std::size_t index = std::size_t(found->button);
        // As a controller does: a button goes down once and up once, so a repeat is refused.
        if (impl_->padHeld[index] == down) {
            error = "pad " + w[1] + " is already " + w[2];
            return false;
        }
        // Stored only after every check has passed, so a refused line leaves the held buttons as
        // they were.
        impl_->padHeld[index] = down;
        auto* events = eng::Director::getInstance()->getEventDispatcher();
        asInput([&] {
            if (down) events->handlePadPressed(found->button);
            else events->handlePadReleased(found->button);
        });
    } else if (cmd == "background") {
        if (!wantArgs(0, "no arguments")) return false;
        platform.enterBackground();
        // Nothing is shown while the game is away: what going there costs is no frame's.
        if (impl_->recording) impl_->startFrameRecord();
    } else if (cmd == "foreground") {
        if (!wantArgs(0, "no arguments")) return false;
        asInput([&] { platform.enterForeground(); });
    } else if (cmd == "set") {
        if (!wantArgs(3, "KEY bool|int VALUE")) return false;
        const std::string& key = w[1];
        // The key comes back as a member name in state lines, where invalid bytes would be
        // replaced and the key could no longer be recognised.
        if (!isPrintableUtf8(key)) {
            error = "key '" + printableBytes(key) + "' is not printable UTF-8";
            return false;
        }
        int value = 0;
        if (w[2] == "bool") {
            if (w[3] == "true") value = 1;
            else if (w[3] == "false") value = 0;
            else if (!parseIntArg(w[3], value)) { error = "bad bool value '" + w[3] + "'"; return false; }
            asInput([&] { eng::UserDefault::getInstance()->setBoolForKey(key.c_str(), value != 0); });
        } else if (w[2] == "int") {
            if (!parseIntArg(w[3], value)) { error = "bad int value '" + w[3] + "'"; return false; }
            asInput([&] { eng::UserDefault::getInstance()->setIntegerForKey(key.c_str(), value); });
        } else {
            error = "type must be bool or int, not '" + w[2] + "'";
            return false;
        }
    } else if (cmd == "race") {
        int theme = 0, car = 0, level = 0;
        if (!wantArgs(3, "THEME CAR LEVEL")) return false;
        if (!parseIntArg(w[1], theme) || !parseIntArg(w[2], car) || !parseIntArg(w[3], level)) {
            error = "bad race numbers";
            return false;
        }
        // Checked before the globals are assigned, so a refused line leaves the current selection
        // alone.
        if (theme < 1 || theme > 8 || car < 1 || car > 8 || level < 1 || level > 9) {
            error = "race needs THEME 1-8, CAR 1-8, LEVEL 1-9";
            return false;
        }
        // onRace takes no arguments: the choice travels through these globals, which must be set
        // before the call.
        selectedTheme = theme;
        selectedCar = car;
        LevelNumber = level;
        asInput([] { ScreenManager::onRace(); });
    } else if (cmd == "state") {
        if (!wantArgs(0, "no arguments")) return false;
        out << stateJson() << std::endl;
    } else if (cmd == "screenshot") {
        if (!wantArgs(1, "a file name")) return false;
        // The hook is empty unless rendering was set up, and calling an empty std::function would
        // throw.
        if (!screenshot_) { error = "screenshot needs offscreen rendering: run with --render"; return false; }
        std::string why;
        if (!screenshot_(w[1], &why)) { error = "screenshot failed: " + why; return false; }
    } else {
        error = "unknown command '" + cmd + "'";
        return false;
    }
    return true;
}

// Builds one state line. Sections that do not apply, such as `race`, `focus`, `unsaved` or the
// gate, are left out rather than printed as null, so a reader has to test for the key.
std::string Runner::stateJson() {
    auto* director = eng::Director::getInstance();
    auto* audio = eng::AudioEngine::getInstance();
    Json state;
    state["t"] = jsonNumber(director->getTotalTime());
    auto* scene = director->getRunningScene();
    state["scene"] = scene ? Json(scene->getName()) : Json(nullptr);

    // The keys come sorted and each once, so they are appended as they are: looking each one up
    // first (what operator[] does in an ordered object) would cost time square in the keys.
    const eng::SettingsStore& settings = eng::UserDefault::getInstance()->store();
    const auto entries = settings.entries();
    Json store = Json::object();
    auto& members = store.get_ref<Json::object_t&>();
    members.reserve(entries.size());
    for (const auto& entry : entries) {
        // Bools are held as numbers too, so the entry's type decides between printing true and
        // printing 1.
        if (entry.type == eng::SettingsStore::Type::Bool)
            members.emplace_back(entry.key, Json(entry.value != 0));
        else
            members.emplace_back(entry.key, Json(entry.value));
    }
    state["store"] = std::move(store);
    // Values a failing disk has not taken yet: shown above, but gone if the game dies now.
    if (const auto unsaved = settings.unsaved(); !unsaved.empty()) state["unsaved"] = unsaved;

    // The casts fix how a value prints whatever its variable's type: moveState, accStop and
    // _touchOnGrass as numbers, endFlagStaus as true or false.
    state["globals"] = Json{{"selectedTheme", selectedTheme}, {"selectedCar", selectedCar},
                            {"LevelNumber", LevelNumber},     {"levelClear", levelClear},
                            {"moveState", int(moveState)},    {"accStop", int(accStop)},
                            {"_touchOnGrass", int(_touchOnGrass)}, {"endFlagStaus", bool(endFlagStaus)},
                            {"indicateDevice", indicateDevice}, {"isCBInterShow", isCBInterShow},
                            {"AlertIndex", AlertIndex},       {"RingIndex", RingIndex}};

    Json effects = Json::array();
    for (const auto& call : audio->calls())
        if (call.op == "playEffect") effects.push_back(call.file);
    // Drops the other recorded calls along with the effects, and keeps the list from growing
    // through a long run.
    audio->clearCalls();
    // Paused music gives `music` false but still names its file, while stopped music gives null
    // for the file, so the two can be told apart.
    state["audio"] = Json{{"music", audio->isBackgroundMusicPlaying() && !audio->isBackgroundMusicPaused()},
                          {"musicFile", audio->isBackgroundMusicPlaying() ? Json(audio->getBackgroundMusicFile())
                                                                          : Json(nullptr)},
                          {"effects", std::move(effects)}};

    Json shown = Json::array();
    const auto& messages = eng::shownMessages();
    // A list shorter than the count already reported must have been cleared, so reading starts
    // again from its beginning: with 5 seen and 2 present, both are shown.
    if (impl_->messagesSeen > messages.size()) impl_->messagesSeen = 0;
    for (std::size_t i = impl_->messagesSeen; i < messages.size(); ++i)
        shown.push_back(Json{{"title", messages[i].title}, {"text", messages[i].text}});
    impl_->messagesSeen = messages.size();
    state["messages"] = std::move(shown);

    Json grownUps{{"corner", ParentsCorner::shown() != nullptr}, {"passes", GrownUpsGate::passes()}};
    if (const GrownUpsGate* shown = GrownUpsGate::shown())
        grownUps["gate"] = Json{{"question", shown->question()}, {"typed", shown->typed()}, {"awake", shown->keysAwake()}};
    state["grownUps"] = std::move(grownUps);
    // Only while a gamepad's highlight shows: the design point of the highlighted widget's centre.
    if (const eng::Node* focused = director->getFocusRing()->focused()) {
        const eng::Rect box = eng::FocusRing::screenBox(focused);
        const eng::Size visible = director->getVisibleSize();
        // The reverse of designToScreen: with a visible width of 2048, a centre at x 1024 is
        // reported as 512.
        state["focus"] = Json::array({jsonNumber(box.getMidX() * 1024.0f / visible.width),
                                      jsonNumber(box.getMidY() * 768.0f / visible.height)});
    }

    const RaceProbe race = probeRunningRace();
    if (race.active) {
        // A race without a finish flag prints null for `flag`, not a made-up position.
        state["race"] = Json{{"car", Json::array({jsonNumber(race.carX), jsonNumber(race.carY)})},
                             {"speed", jsonNumber(race.speed)},
                             {"coins", race.coins},
                             {"picked", race.picked},
                             {"coinsTotal", race.coinsTotal},
                             {"obstacles", race.obstacles},
                             {"flag", race.hasFlag ? Json::array({jsonNumber(race.flagX), jsonNumber(race.flagY)})
                                                   : Json(nullptr)}};
    }
    return jsonLine(state);
}

}  // namespace runner
