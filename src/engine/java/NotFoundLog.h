#pragma once
// Shared by the bridges so that a missing method is reported the same way, and only once,
// however often the game asks for it.

#include <mutex>
#include <set>
#include <string>

namespace eng {

/// Remembers which class/method/signature lookups have been reported missing.
class NotFoundLog {
public:
    /// Logs "not found: <class>.<method> <signature> (<why>)" under tag "java" the first time this triple is reported; true when it logged.
    bool report(const char* classPath, const char* method, const char* signature, const char* why);

private:
    std::mutex mutex_;
    std::set<std::string> reported_;
};

}  // namespace eng
