#pragma once
// A monkey script: runner command lines grouped in units. A unit is what the minimizer keeps or
// drops as a whole (a check keeps its quiet wait with its state line). Check lines carry a tag in
// a trailing comment, which the runner ignores and the checker reads.

#include <string>
#include <string_view>
#include <vector>

namespace monkey {

/// Lines that belong together.
struct Unit {
    std::vector<std::string> lines;
};
using Script = std::vector<Unit>;

/// Tags a generated line can carry ("state # quiet").
inline constexpr std::string_view kTagQuiet = "quiet";             ///< after a quiet second: no transition
inline constexpr std::string_view kTagBackBefore = "back-before";  ///< after a quiet spell, before the back key
inline constexpr std::string_view kTagBackAfter = "back-after";    ///< a second after the back key
inline constexpr std::string_view kTagBackDialog = "back-dialog";  ///< after "not now" on the exit dialog
inline constexpr std::string_view kTagExpectError = "expect-error"; ///< a line the runner must reject
inline constexpr std::string_view kTagGrownUp = "grown-up";        ///< a key a grown-up typed at the gate

/// The command part of a line (before '#'), split into words.
std::vector<std::string> commandWords(const std::string& line);
/// The tag of a line: its comment, trimmed (empty without one).
std::string lineTag(const std::string& line);
/// Every line of the script in order.
std::vector<std::string> flatten(const Script& script);
/// The script as runner input, one line each.
std::string scriptText(const Script& script);
/// Lines that are commands (not blank, not only a comment).
long commandCount(const Script& script);

}  // namespace monkey
