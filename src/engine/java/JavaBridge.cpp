#include "engine/java/JavaBridge.h"

#include "engine/base/Log.h"
#include "engine/java/NotFoundLog.h"
#include "engine/java/StandInJavaBridge.h"

namespace eng {
namespace {
std::unique_ptr<JavaBridge>& installed() {
    static std::unique_ptr<JavaBridge> bridge = std::make_unique<StandInJavaBridge>();
    return bridge;
}
const char* orNull(const char* text) { return text ? text : "(null)"; }
}  // namespace

JavaBridge& JavaBridge::instance() { return *installed(); }

void JavaBridge::setInstance(std::unique_ptr<JavaBridge> bridge) {
    installed() = bridge ? std::move(bridge) : std::make_unique<StandInJavaBridge>();
}

bool NotFoundLog::report(const char* classPath, const char* method, const char* signature, const char* why) {
    std::string key = std::string(orNull(classPath)) + '\n' + orNull(method) + '\n' + orNull(signature);
    {
        std::lock_guard lock(mutex_);
        if (!reported_.insert(std::move(key)).second) return false;
    }
    warn("java", "not found: %s.%s %s (%s)", orNull(classPath), orNull(method), orNull(signature), why);
    return true;
}

}  // namespace eng
