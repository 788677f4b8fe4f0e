#pragma once
// What automation can read of the race on screen (the headless runner's state line).

struct RaceProbe {
    bool active = false;   ///< a race layer is on screen
    float carX = 0, carY = 0;  ///< chassis position, metres
    float speed = 0;       ///< chassis speed, m/s
    int coins = 0;         ///< the race's coin count (6 a coin)
    int picked = 0;        ///< coins picked up
    int coinsTotal = 0;    ///< coins on the course
    int obstacles = 0;     ///< obstacle sprites placed
    bool hasFlag = false;  ///< the finish flag exists
    float flagX = 0, flagY = 0;  ///< flag position, course points
};

/// The figures of the race on screen; `active` false when none is.
RaceProbe probeRunningRace();
