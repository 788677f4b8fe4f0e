#pragma once
// The headless runner: the game's automation interface. It launches the game on the headless
// backend and executes a script, one command per line ('#' starts a comment):
//   wait S | frames N | tap X Y | down ID X Y | move ID X Y | up ID | key back
//   background | foreground | set KEY bool|int VALUE | race THEME CAR LEVEL
//   state | screenshot FILE
// Points are design points (1024 x 768 layout), scaled to the screen like every screen does.
// `state` prints one line of JSON; a final state follows the last line. A line that cannot be
// read, a `wait`/`frames` beyond an hour of game time or a `set` key that is not printable UTF-8
// stops the run with a message naming the line and exit code 2.

#include <cstdint>
#include <functional>
#include <fstream>
#include <iosfwd>
#include <memory>
#include <string>

#include "engine/base/Types.h"

namespace runner {

/// The most game time one `wait` or `frames` command may advance: an hour.
inline constexpr double kMaxSecondsPerCommand = 3600.0;

struct Options {
    eng::Size size{1024.0f, 768.0f};
    std::string dataDir;      ///< settings folder (the desktop default when empty)
    std::string assetRoot;    ///< asset pack (the build tree's when empty)
    std::uint64_t seed = 1;
    double fps = 60.0;
    bool render = false;      ///< offscreen rendering, enabling `screenshot`
    bool frameTimes = false;  ///< record every frame's wall time (see FrameTimes.h)
};

/// Draws the current frame into a PNG; set when offscreen rendering is available.
using ScreenshotFn = std::function<bool(const std::string& file, std::string* error)>;

class Runner {
public:
    /// Throws std::invalid_argument, building nothing, when `options.size` is not playable.
    explicit Runner(const Options& options);
    ~Runner();
    /// Launches the game (store opening included) up to its first frame.
    void launch();
    /// Runs every line of `script`, printing to `out` and errors to `err`; returns the exit code.
    int run(std::istream& script, std::ostream& out, std::ostream& err);
    /// Runs one line (1-based `lineNumber` for messages). False on an unreadable line (message in `error`).
    bool runLine(const std::string& line, int lineNumber, std::ostream& out, std::string& error);
    /// The JSON state line (without newline).
    std::string stateJson();
    void setScreenshot(ScreenshotFn fn) { screenshot_ = std::move(fn); }
    /// Called after every frame the runner advances (offscreen rendering hooks in here).
    void setAfterFrame(std::function<void()> fn) { afterFrame_ = std::move(fn); }
    /// With `Options::frameTimes`, prints the frame-time summary of the frames advanced since launch.
    void reportFrameTimes(std::ostream& out) const;

private:
    void advanceFrames(long count);
    template <class Call> void asInput(Call&& call);
    eng::Vec2 designToScreen(float x, float y) const;
    Options options_;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    ScreenshotFn screenshot_;
    std::function<void()> afterFrame_;
};

/// The smallest screen the game lays itself out on: below it the race's world and camera
/// degenerate (Box2D asserts, bodies turn NaN), so nothing is built for a smaller one.
inline constexpr int kMinScreenWidth = 320;
inline constexpr int kMinScreenHeight = 200;
/// The largest screen side accepted, in points.
inline constexpr int kMaxScreenSide = 16384;

/// Why `size` cannot be played on ("" when it can): below the minimum or above the maximum side.
std::string screenSizeProblem(const eng::Size& size);
/// Opens the script file at `path` (not "-", which is standard input). False, with the reason in
/// `error`, for anything but a readable regular file: a folder would read as an empty script.
bool openScript(const std::string& path, std::ifstream& file, std::string& error);
/// Parses a `--seed` value: decimal digits only, 0 to 2^64-1; false for anything else (a sign,
/// spaces, a value past the range), so that no seed is silently changed into another.
bool parseSeed(const std::string& text, std::uint64_t& seed);
/// Parses "WxH" into a size; false (with the reason in `error`) when malformed or out of range.
bool parseSize(const std::string& text, eng::Size& size, std::string& error);

}  // namespace runner
