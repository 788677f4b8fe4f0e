/*
 * Formats each message into a stack buffer, then under one mutex keeps it, prints it, or does
 * both. log and warn both end in write and differ only in the warning flag. The switches and
 * readers take the same mutex, so a change applies between lines and not in the middle of one.
 */
#include "engine/base/Log.h"

#include <cstdio>
#include <mutex>

namespace eng {
namespace {
struct LogState {
    std::mutex mutex;
    std::vector<LogLine> kept;
    bool recording = false;
    bool echo = true;
    bool verbose = true;
};
// Never destroyed: objects with static lifetime may still log while the process exits.
LogState& state() {
    static auto* s = new LogState();
    return *s;
}
}  // namespace

namespace {
void write(bool warning, const char* tag, const char* fmt, va_list args) {
    char buffer[4096];
    // Formatting happens before the lock, so threads wait only for storing and printing. The last
    // byte is kept for the terminator: a 5000-character message keeps its first 4095.
    std::vsnprintf(buffer, sizeof buffer, fmt, args);
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.recording) s.kept.push_back({tag ? tag : "", buffer});
    // Echo off silences warnings too; verbose off silences only the rest. Keeping the line above
    // depends on neither.
    if (s.echo && (warning || s.verbose)) std::fprintf(stderr, "[%s] %s\n", tag ? tag : "", buffer);
}
}  // namespace

void logv(const char* tag, const char* fmt, va_list args) { write(false, tag, fmt, args); }

void warn(const char* tag, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    write(true, tag, fmt, args);
    va_end(args);
}

void setLogVerbose(bool verbose) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.verbose = verbose;
}

bool isLogVerbose() {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.verbose;
}

void log(const char* tag, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    logv(tag, fmt, args);
    va_end(args);
}

void setLogRecording(bool on) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.recording = on;
    // Swapping with an empty temporary also gives back the vector's memory, which clear() would
    // keep as capacity.
    if (!on) std::vector<LogLine>().swap(s.kept);
}

bool isLogRecording() {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.recording;
}

std::vector<LogLine> logLines() {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.kept;
}

void clearLogLines() {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.kept.clear();
}

void setLogEcho(bool on) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.echo = on;
}

bool logContains(const char* tag, const std::string& needle) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    for (const auto& line : s.kept)
        if (line.tag == tag && line.text.find(needle) != std::string::npos) return true;
    return false;
}

}  // namespace eng
