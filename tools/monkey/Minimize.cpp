/*
 * Shrinks a failing script by running shorter copies of it through the caller's stillFails and
 * keeping a copy only when it still fails. trimFront, dropKinds and minimize each build a round of
 * candidates, hand it to firstFailing, and go on from the one it picks. The script passed in is
 * taken to fail and is not run itself. Each of the three counts its runs from zero, so
 * limits.maxTrials holds per call. The remaining public functions only rewrite the script and run
 * nothing, so whether their result still fails is left for the caller to test.
 */
#include "Minimize.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace monkey {

namespace {
// The script split into n runs of units as even as can be: the [begin, end) of each.
std::vector<std::pair<std::size_t, std::size_t>> split(std::size_t size, std::size_t n) {
    std::vector<std::pair<std::size_t, std::size_t>> parts;
    // Neighbouring runs share a bound, so there is no gap or overlap: 10 units in 4 runs are cut
    // at 0, 2, 5, 7 and 10. An n above size would give empty runs, which minimize() prevents by
    // capping n.
    for (std::size_t i = 0; i < n; ++i) parts.emplace_back(size * i / n, size * (i + 1) / n);
    return parts;
}

Script slice(const Script& s, std::size_t begin, std::size_t end) { return Script(s.begin() + long(begin), s.begin() + long(end)); }

Script without(const Script& s, std::size_t begin, std::size_t end) {
    Script out(s.begin(), s.begin() + long(begin));
    out.insert(out.end(), s.begin() + long(end), s.end());
    return out;
}

// Runs the candidates on up to `jobs` threads; the index of the first that still fails, or -1.
int firstFailing(const std::vector<Script>& candidates, const std::function<bool(const Script&)>& stillFails, int jobs,
                 int& trials, int maxTrials) {
    // Candidates beyond the remaining budget are not run: with 498 of 500 trials spent, only the
    // first 2 of 8 are. So -1 can also mean that the budget ran out.
    const int budget = std::max(0, maxTrials - trials);
    const int count = std::min<int>(int(candidates.size()), budget);
    // Chars rather than std::vector<bool>, whose packed bits would make threads writing
    // neighbouring flags race.
    std::vector<char> fails(std::size_t(count), 0);
    std::atomic<int> nextIndex{0};
    std::atomic<int> firstFound{count};
    std::atomic<int> ran{0};
    auto work = [&] {
        for (int i; (i = nextIndex++) < count;) {
            // A candidate behind a known failing one cannot be the answer. Those before it are
            // still run, so the result is the lowest failing index whichever thread finishes
            // first.
            if (i > firstFound) continue;
            ++ran;
            if (stillFails(candidates[std::size_t(i)])) {
                fails[std::size_t(i)] = 1;
                // Lowers firstFound to i unless another thread has already set something lower; a
                // failed exchange reloads seen, and the test is made again.
                for (int seen = firstFound; i < seen && !firstFound.compare_exchange_weak(seen, i);) {
                }
            }
        }
    };
    std::vector<std::thread> pool;
    // The calling thread works too, so jobs - 1 threads are added, and with one job everything
    // runs in the caller.
    for (int j = 1; j < std::min(jobs, count); ++j) pool.emplace_back(work);
    work();
    for (auto& t : pool) t.join();
    trials += ran;
    for (int i = 0; i < count; ++i)
        if (fails[std::size_t(i)]) return i;
    return -1;
}
}  // namespace

Script trimFront(Script script, const std::function<bool(const Script&)>& stillFails, const MinimizeLimits& limits,
                 int* trialsOut) {
    int trials = 0;
    const std::size_t points = std::size_t(std::max(limits.jobs, 4));
    std::size_t low = 0;                 // a cut after which the script still fails (0: nothing cut)
    std::size_t high = script.size();    // a cut known to lose the failure
    while (high - low > 1 && trials < limits.maxTrials) {
        // Deepest cut first, so the first candidate that fails is the deepest that does.
        std::vector<std::size_t> cuts;
        for (std::size_t i = points; i >= 1; --i) {
            // Between 0 and 100 with 4 points the cuts are 80, 60, 40 and 20. In a narrow range
            // the division repeats values or lands on low, hence the filter below.
            const std::size_t cut = low + (high - low) * i / (points + 1);
            if (cut > low && cut < high && (cuts.empty() || cut != cuts.back())) cuts.push_back(cut);
        }
        if (cuts.empty()) break;
        std::vector<Script> candidates;
        for (std::size_t cut : cuts) candidates.push_back(slice(script, cut, script.size()));
        const int i = firstFailing(candidates, stillFails, limits.jobs, trials, limits.maxTrials);
        if (i >= 0) {
            // The next deeper cut was run and did not fail, so it becomes the upper bound: if 40
            // is the first of 80, 60, 40, 20 to fail, the search goes on between 40 and 60.
            if (i > 0) high = cuts[std::size_t(i - 1)];
            low = cuts[std::size_t(i)];
        } else {
            high = cuts.back();
        }
    }
    if (trialsOut) *trialsOut = trials;
    return slice(script, low, script.size());
}

Script dropKinds(Script script, const std::function<bool(const Script&)>& stillFails, const MinimizeLimits& limits,
                 int* trialsOut) {
    // Kinds by their command words; fingers go together so no move or up is left without its down.
    static const std::vector<std::vector<std::string>> kinds = {
        {"tap"}, {"down", "move", "up"}, {"key"}, {"pad"}, {"background", "foreground"}, {"set"}, {"race"}, {"state"},
    };
    auto without = [&](const Script& s, const std::vector<std::string>& words) {
        Script out;
        for (const Unit& unit : s) {
            Unit kept;
            for (const std::string& line : unit.lines) {
                const auto w = commandWords(line);
                if (w.empty() || std::find(words.begin(), words.end(), w[0]) == words.end()) kept.lines.push_back(line);
            }
            if (!kept.lines.empty()) out.push_back(std::move(kept));
        }
        return out;
    };
    int trials = 0;
    std::vector<bool> tried(kinds.size(), false);
    while (trials < limits.maxTrials) {
        std::vector<Script> candidates;
        std::vector<std::size_t> which;
        for (std::size_t k = 0; k < kinds.size(); ++k) {
            if (tried[k]) continue;
            Script candidate = without(script, kinds[k]);
            // Nothing was removed, so the kind does not occur and a trial on it would be wasted.
            if (candidate.size() == script.size() && flatten(candidate).size() == flatten(script).size()) continue;
            candidates.push_back(std::move(candidate));
            which.push_back(k);
        }
        if (candidates.empty()) break;
        const int i = firstFailing(candidates, stillFails, limits.jobs, trials, limits.maxTrials);
        if (i < 0) break;
        script = candidates[std::size_t(i)];
        // Kinds before the one taken were tried on this very script and kept the failure away.
        for (int j = 0; j <= i; ++j) tried[which[std::size_t(j)]] = true;
    }
    if (trialsOut) *trialsOut = trials;
    return script;
}

Script withoutPlainStates(const Script& script) {
    Script out;
    for (const Unit& unit : script) {
        Unit kept;
        for (const std::string& line : unit.lines) {
            const auto w = commandWords(line);
            // The words stop at '#', so "state # quiet" is also one word; only its tag saves it.
            if (!(w.size() == 1 && w[0] == "state" && lineTag(line).empty())) kept.lines.push_back(line);
        }
        if (!kept.lines.empty()) out.push_back(std::move(kept));
    }
    return out;
}

Script oneUnitPerLine(const Script& script) {
    Script out;
    for (const std::string& line : flatten(script)) out.push_back(Unit{{line}});
    return out;
}

Script mergedWaits(const Script& script, double fps) {
    const long longest = std::lround(30 * fps);
    const long mostFrames = 600;
    Script out;
    long pending = 0;
    auto flush = [&] {
        if (pending <= 0) return;
        Unit u;
        // At 60 fps, 4300 frames become two "wait 30" lines (3600 frames) and "wait 11.6667",
        // which rounds back to the remaining 700.
        for (; pending >= longest; pending -= longest) u.lines.push_back("wait 30");
        if (pending > mostFrames) {
            char text[32];
            std::snprintf(text, sizeof text, "wait %.4f", double(pending) / fps);
            u.lines.push_back(text);
        } else if (pending > 0) {
            u.lines.push_back("frames " + std::to_string(pending));
        }
        pending = 0;
        out.push_back(std::move(u));
    };
    for (const std::string& line : flatten(script)) {
        const auto w = commandWords(line);
        if (w.size() == 2 && lineTag(line).empty() && (w[0] == "wait" || w[0] == "frames")) {
            // Both kinds are added up in frames: at 60 fps "wait 0.5" and "frames 10" make 40. A
            // run that comes to zero frames leaves no line.
            pending += w[0] == "wait" ? std::lround(std::strtod(w[1].c_str(), nullptr) * fps)
                                      : std::strtol(w[1].c_str(), nullptr, 10);
            continue;
        }
        flush();
        out.push_back(Unit{{line}});
    }
    flush();
    return out;
}

Script minimize(Script script, const std::function<bool(const Script&)>& stillFails, const MinimizeLimits& limits,
                int* trialsOut) {
    int trials = 0;
    std::size_t n = 2;
    while (script.size() >= 2 && trials < limits.maxTrials) {
        n = std::min(n, script.size());
        const auto parts = split(script.size(), n);
        std::vector<Script> complements;
        for (const auto& [b, e] : parts) complements.push_back(without(script, b, e));
        if (const int i = firstFailing(complements, stillFails, limits.jobs, trials, limits.maxTrials); i >= 0) {
            script = complements[std::size_t(i)];
            // One run fewer keeps the run length: 8 units in 4 runs lose one, and the 6 left in 3
            // runs are still cut in twos.
            n = std::max<std::size_t>(n - 1, 2);
            continue;
        }
        // With two runs, each complement is the other run, so the subsets have already been tried.
        if (n > 2) {
            std::vector<Script> subsets;
            for (const auto& [b, e] : parts) subsets.push_back(slice(script, b, e));
            if (const int i = firstFailing(subsets, stillFails, limits.jobs, trials, limits.maxTrials); i >= 0) {
                script = subsets[std::size_t(i)];
                n = 2;
                continue;
            }
        }
        // Every run was a single unit and none could be dropped, so a finer split does not exist.
        if (n >= script.size()) break;
        n = std::min(script.size(), n * 2);
    }
    if (trialsOut) *trialsOut = trials;
    return script;
}

}  // namespace monkey
