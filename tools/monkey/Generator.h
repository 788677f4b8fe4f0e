#pragma once
// The seeded random player. It writes the runner script one unit at a time and looks at the last
// state line the runner printed, so its taps land on the buttons of the screen actually shown;
// given the same seed and the same game it writes the same script.

#include <cstdint>
#include <optional>
#include <random>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "Script.h"

namespace monkey {

/// What the player knows of the game: the last state line, read when the unit that printed it ran.
struct View {
    bool known = false;
    std::string scene;  ///< empty once the game has ended
    int levelClear = 0;
    bool race = false;
    double carX = 0;   ///< metres
    double flagX = -1; ///< metres, -1 without a flag
    bool gate = false;       ///< the grown-ups' gate is up
    bool gateAwake = false;  ///< its keys take presses
    std::string question;    ///< the number it asks for, in words
    bool corner = false;     ///< the parents' corner is up
    /// Reads a state line; a line that is no state leaves the view unknown.
    static View of(const nlohmann::json& state);
};

class Generator {
public:
    explicit Generator(std::uint64_t seed);
    /// The next unit to send, given what the last state showed.
    Unit next(const View& view);
    /// A unit ending in a line the runner must refuse (tagged so), preceded by a state line.
    Unit refusedLine();

private:
    Unit tapButton(const std::string& scene);
    Unit tapAnywhere();
    Unit fingerDown(const std::string& scene);
    Unit fingerMove();
    Unit fingerUp();
    Unit swipe();
    Unit padPress();
    Unit drive(const View& view);
    Unit awayAndBack();
    Unit idle(int kind);
    Unit setCoins();
    Unit setUnlock();
    Unit setOddKey();
    Unit raceCommand();
    Unit quietCheck();
    Unit backCheckStart(const View& view);
    Unit backCheckEnd(const View& view);
    Unit grownUpAnswers(const View& view);
    std::string point(float x, float y) const;
    std::string seconds(double s) const;
    int freeFinger();
    double uniform(double low, double high);
    int between(int low, int high);
    bool chance(double p);

    std::mt19937_64 rng_;
    std::set<int> fingers_;
    bool backCheckPending_ = false;
    bool flagSeen_ = false;
};

}  // namespace monkey
