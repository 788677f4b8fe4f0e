#pragma once
// The engine's log: tagged diagnostic lines. Every line is kept in memory (tests read them)
// and echoed to standard error unless echo is switched off.

#include <cstdarg>
#include <string>
#include <vector>

namespace eng {

/// One logged line: a tag ("main", "store", "engine", ...) and its text without a newline.
struct LogLine {
    std::string tag;
    std::string text;
};

/// Writes one line under `tag`, printf-style. Never throws; an over-long line is cut at 4 KiB.
void log(const char* tag, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
/// As `log`, with a va_list.
void logv(const char* tag, const char* fmt, va_list args);

/// Every line logged since the start of the process or the last `clearLogLines`.
const std::vector<LogLine>& logLines();
/// Forgets the kept lines (tests call it between cases).
void clearLogLines();
/// Whether lines are also printed to standard error (default true).
void setLogEcho(bool echo);
/// True when some kept line under `tag` contains `needle`.
bool logContains(const char* tag, const std::string& needle);

}  // namespace eng
