// Delta debugging keeps exactly the units a failure needs, in order, whatever their places.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>

#include "Minimize.h"

namespace {
using monkey::Script;
using monkey::Unit;

// Unit i holds the single line "u" followed by i, so a test can tell from the text which units
// survived and in what order.
Script numbered(int n) {
    Script s;
    for (int i = 0; i < n; ++i) s.push_back(Unit{{"u" + std::to_string(i)}});
    return s;
}

bool has(const Script& s, const std::string& line) {
    return std::any_of(s.begin(), s.end(), [&](const Unit& u) { return u.lines.front() == line; });
}

TEST(Minimize, KeepsOnlyTheUnitsTheFailureNeeds) {
    // Fails when u3 comes before u1500 and u2999 is present: the three must survive, alone.
    auto fails = [](const Script& s) {
        // The size serves as "not found". If u3 is missing, a stays at the size and a < b cannot
        // hold; if u1500 is missing, b < s.size() fails.
        std::size_t a = s.size(), b = s.size();
        for (std::size_t i = 0; i < s.size(); ++i) {
            if (s[i].lines.front() == "u3") a = i;
            if (s[i].lines.front() == "u1500") b = i;
        }
        return a < b && b < s.size() && has(s, "u2999");
    };
    // Atomic so that the count stays right if the predicate is called from several threads.
    std::atomic<int> calls{0};
    auto counted = [&](const Script& s) {
        ++calls;
        return fails(s);
    };
    int trials = 0;
    const Script out = monkey::minimize(numbered(3000), counted, {4, 2000}, &trials);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].lines.front(), "u3");
    EXPECT_EQ(out[1].lines.front(), "u1500");
    EXPECT_EQ(out[2].lines.front(), "u2999");
    EXPECT_EQ(trials, calls.load());
}

TEST(Minimize, StopsAtItsTrialBudget) {
    int trials = 0;
    const Script out = monkey::minimize(numbered(1000), [](const Script& s) { return has(s, "u7"); }, {2, 5}, &trials);
    // With so few trials the result may still be long, but it must still contain what makes the
    // predicate fail.
    EXPECT_LE(trials, 5);
    EXPECT_TRUE(has(out, "u7"));
}

}  // namespace

namespace {
TEST(Minimize, MergesWaitsIntoTheSameFrameCountAndDropsPlainStates) {
    const Script in = {Unit{{"wait 0.5", "frames 10"}}, Unit{{"state"}}, Unit{{"wait 29.5", "wait 20"}},
                       Unit{{"tap 1 2", "state # quiet"}}, Unit{{"frames 3"}}};
    // The plain state must go first, as it separates the waits. At 60 frames a second they add up
    // to 30 + 10 + 1770 + 1200 = 3010 frames, which come out as 1800 (30 s) and 1210 (20.1667 s).
    // The tagged state stays.
    const Script merged = monkey::mergedWaits(monkey::withoutPlainStates(in));
    EXPECT_EQ(monkey::flatten(merged),
              (std::vector<std::string>{"wait 30", "wait 20.1667", "tap 1 2", "state # quiet", "frames 3"}));
}
}  // namespace

namespace {
TEST(Minimize, CutsTheLeadingUnitsAFailureDoesNotNeed) {
    // Needs u600 and everything after it.
    auto fails = [](const Script& s) { return !s.empty() && has(s, "u600") && has(s, "u999"); };
    int trials = 0;
    const Script out = monkey::trimFront(numbered(1000), fails, {8, 100}, &trials);
    EXPECT_EQ(out.front().lines.front(), "u600");
    // Dropping the 600 leading units one at a time would take far more trials than this.
    EXPECT_LE(trials, 40);
}
}  // namespace
