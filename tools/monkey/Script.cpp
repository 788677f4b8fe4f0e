/*
 * Splits each line at its first '#' into command words and a tag, and walks scripts unit by unit
 * so the grouping disappears while the line order stays.
 */
#include "Script.h"

#include <sstream>

namespace monkey {

std::vector<std::string> commandWords(const std::string& line) {
    std::vector<std::string> out;
    // Without a '#', find gives npos and substr takes the whole line.
    std::istringstream in(line.substr(0, line.find('#')));
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

std::string lineTag(const std::string& line) {
    const auto hash = line.find('#');
    if (hash == std::string::npos) return {};
    const auto begin = line.find_first_not_of(" \t", hash + 1);
    if (begin == std::string::npos) return {};
    const auto end = line.find_last_not_of(" \t\r");
    return line.substr(begin, end - begin + 1);
}

std::vector<std::string> flatten(const Script& script) {
    std::vector<std::string> lines;
    for (const Unit& unit : script) lines.insert(lines.end(), unit.lines.begin(), unit.lines.end());
    return lines;
}

std::string scriptText(const Script& script) {
    std::string text;
    for (const Unit& unit : script)
        for (const std::string& line : unit.lines) text += line + "\n";
    return text;
}

// Counts lines, not units: one unit of "wait 1" and "state # quiet" adds 2, and a comment-only
// line adds 0.
long commandCount(const Script& script) {
    long n = 0;
    for (const Unit& unit : script)
        for (const std::string& line : unit.lines)
            if (!commandWords(line).empty()) ++n;
    return n;
}

}  // namespace monkey
