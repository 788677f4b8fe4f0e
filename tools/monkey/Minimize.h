#pragma once
// Delta debugging over the units of a script: drops ever smaller runs of units while the script
// still fails the same way, trying the candidates of a round side by side.

#include <functional>

#include "Script.h"

namespace monkey {

struct MinimizeLimits {
    int jobs = 1;         ///< candidates tried at once
    int maxTrials = 500;  ///< runs before it settles for what it has
};

/// The script with every untagged `state` line taken out (they change nothing in the game).
Script withoutPlainStates(const Script& script);
/// The script as one unit a line, for a last pass over single lines.
Script oneUnitPerLine(const Script& script);
/// Runs of wait and frame lines merged into as few lines as keep the same frame count (a wait
/// of at most 30 s, a frame run of at most 600), at `fps` frames a second.
Script mergedWaits(const Script& script, double fps = 60.0);

/// The longest run of leading units it can cut while the rest still fails: most failures need
/// only what came shortly before them. Tries `limits.jobs` cut points a round, narrowing down to one unit.
Script trimFront(Script script, const std::function<bool(const Script&)>& stillFails, const MinimizeLimits& limits,
                 int* trials = nullptr);

/// Takes out every line of one kind at once (all taps, all fingers, all sets...) while the
/// script still fails, kind after kind: cheap, and it clears whole kinds a failure never needed.
Script dropKinds(Script script, const std::function<bool(const Script&)>& stillFails, const MinimizeLimits& limits,
                 int* trials = nullptr);

/// The shortest failing script it finds; `stillFails` must be safe to call from several threads.
/// `trials` (when given) receives the number of runs made.
Script minimize(Script script, const std::function<bool(const Script&)>& stillFails, const MinimizeLimits& limits,
                int* trials = nullptr);

}  // namespace monkey
