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

/// The shortest failing script it finds; `stillFails` must be safe to call from several threads.
/// `trials` (when given) receives the number of runs made.
Script minimize(Script script, const std::function<bool(const Script&)>& stillFails, const MinimizeLimits& limits,
                int* trials = nullptr);

}  // namespace monkey
