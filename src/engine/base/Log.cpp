#include "engine/base/Log.h"

#include <cstdio>

namespace eng {
namespace {
std::vector<LogLine>& lines() {
    static std::vector<LogLine> kept;
    return kept;
}
bool& echo() {
    static bool on = true;
    return on;
}
}  // namespace

void logv(const char* tag, const char* fmt, va_list args) {
    char buffer[4096];
    std::vsnprintf(buffer, sizeof buffer, fmt, args);
    lines().push_back({tag ? tag : "", buffer});
    if (echo()) std::fprintf(stderr, "[%s] %s\n", tag ? tag : "", buffer);
}

void log(const char* tag, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    logv(tag, fmt, args);
    va_end(args);
}

const std::vector<LogLine>& logLines() { return lines(); }
void clearLogLines() { lines().clear(); }
void setLogEcho(bool on) { echo() = on; }

bool logContains(const char* tag, const std::string& needle) {
    for (const auto& line : lines())
        if (line.tag == tag && line.text.find(needle) != std::string::npos) return true;
    return false;
}

}  // namespace eng
