#pragma once
// The game harness: plays the game the way a child would, without a window. It starts the app
// on the headless backend with a fresh store in a temporary folder (or a given one), a fixed
// seed and a chosen screen size, then steps the clock in frames, touches design points, presses
// the back key, and reads what a player or the saved progress would show.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/platform/headless/HeadlessPlatform.h"

class AppDelegate;

namespace testsupport {

class GameHarness {
public:
    struct Options {
        eng::Size size{1024.0f, 768.0f};
        std::uint64_t seed = 1;
        /// Settings folder; a fresh temporary one (removed afterwards) when empty.
        std::string dataDir;
        /// Launch at construction (else call launch()).
        bool launch = true;
    };
    GameHarness();
    explicit GameHarness(const Options& options);
    ~GameHarness();
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    /// Opens the store and runs the launch call-backs, then one frame.
    void launch();
    void frames(int count) { platform_.frames(count); }
    void seconds(double s) { platform_.advance(s); }
    /// A tap at a design point (scaled to the screen), lifted one frame later.
    void tap(float designX, float designY);
    void down(int id, float designX, float designY);
    void move(int id, float designX, float designY);
    void up(int id);
    /// A key release (the device's back key).
    void back();
    void background() { platform_.enterBackground(); }
    void foreground() { platform_.enterForeground(); }

    /// Name of the running scene ("transition" while one slides in, "" when none).
    std::string scene() const;
    /// Advances frames until no transition runs (at most `maxSeconds`).
    void settle(double maxSeconds = 2.0);
    bool storedBool(const std::string& key) const;
    int storedInt(const std::string& key) const;
    /// Sound effects started since the last `clearHeard`.
    std::vector<std::string> effectsHeard() const;
    void clearHeard();
    /// Starts a race the way level selection does.
    void race(int theme, int car, int level);

    eng::HeadlessPlatform& platform() { return platform_; }
    const std::string& dataDir() const { return dataDir_; }
    eng::Vec2 screenPoint(float designX, float designY) const;

private:
    Options options_;
    eng::HeadlessPlatform platform_;
    std::string dataDir_;
    bool ownsDataDir_ = false;
};

/// A fresh empty temporary folder.
std::string makeTempDir(const char* prefix);
/// Removes a folder and its contents.
void removeTree(const std::string& dir);

}  // namespace testsupport
