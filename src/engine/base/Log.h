#pragma once
// The engine's log: tagged diagnostic lines, echoed to standard error unless echo is switched off.
// A warning (something the player or the person running the game may need to know: a missing
// file, sound off, a refused storage) is always echoed; the other lines only while the log is
// verbose, which it is unless the game's front end asks for quiet.
// Lines are kept in memory only while recording is on (tests switch it on to read them), so the
// shipped game keeps none however long it runs. Safe to call from any thread (the Java bridge
// logs from the JVM's threads).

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
/// As `log`, for a warning or an error: echoed even when the log is not verbose.
void warn(const char* tag, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

/// Whether every line is echoed (default true) or only warnings. Recording keeps every line either way.
void setLogVerbose(bool verbose);
bool isLogVerbose();

/// Whether logged lines are kept for `logLines` (default false). Switching it off forgets them.
void setLogRecording(bool on);
bool isLogRecording();
/// A copy of the lines kept while recording, since recording began or the last `clearLogLines`.
std::vector<LogLine> logLines();
/// Forgets the kept lines (tests call it between cases).
void clearLogLines();
/// Whether lines are also printed to standard error (default true).
void setLogEcho(bool echo);
/// True when some kept line under `tag` contains `needle`.
bool logContains(const char* tag, const std::string& needle);

}  // namespace eng
