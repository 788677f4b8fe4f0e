/*
 * Answers static Java-style calls with C++ handlers kept in a map keyed by class path, method and
 * signature. A caller looks a method up, calls through the filled-in info as often as it likes,
 * then releases it. Each call goes through `begin`, which checks the info, logs the call and
 * copies the handler out. One mutex guards the map, the call log and the count of held lookups,
 * and handlers run after it is unlocked.
 */
#include "engine/java/StandInJavaBridge.h"

#include "engine/base/Log.h"

namespace eng {
namespace {
constexpr const char* kVoidSignature = "()V";
constexpr const char* kStringSignature = "(Ljava/lang/String;)V";
constexpr const char* kBooleanSignature = "()Z";

// The newlines keep ("ab", "c") and ("a", "bc") from sharing a key, and they sort a class's
// methods next to each other, which the lookup's "class missing" test relies on.
std::string keyOf(const std::string& classPath, const std::string& method, const std::string& signature) {
    return classPath + '\n' + method + '\n' + signature;
}
}  // namespace

void StandInJavaBridge::add(const std::string& classPath, const std::string& method, const char* signature,
                            Handler handler) {
    std::lock_guard lock(mutex_);
    // A new key gets an empty slot, filled below. For a known key only the handler changes, so the
    // Method keeps its address and infos looked up earlier run the new handler.
    auto& slot = methods_[keyOf(classPath, method, signature)];
    if (slot)
        slot->handler = std::move(handler);
    else
        slot = std::make_unique<Method>(Method{classPath, method, signature, std::move(handler)});
}

void StandInJavaBridge::addVoidMethod(const std::string& classPath, const std::string& method,
                                      std::function<void()> handler) {
    add(classPath, method, kVoidSignature, std::move(handler));
}

void StandInJavaBridge::addStringMethod(const std::string& classPath, const std::string& method,
                                        std::function<void(const std::string&)> handler) {
    add(classPath, method, kStringSignature, std::move(handler));
}

void StandInJavaBridge::addBooleanMethod(const std::string& classPath, const std::string& method,
                                         std::function<bool()> handler) {
    add(classPath, method, kBooleanSignature, std::move(handler));
}

void StandInJavaBridge::setRecording(bool on) {
    std::lock_guard lock(mutex_);
    recording_ = on;
    // Swapping with a temporary also gives the log's memory back, which `clear()` would not.
    if (!on) std::vector<JavaCall>().swap(calls_);
}

std::vector<JavaCall> StandInJavaBridge::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

void StandInJavaBridge::clearCalls() {
    std::lock_guard lock(mutex_);
    calls_.clear();
}

int StandInJavaBridge::heldMethodInfos() const {
    std::lock_guard lock(mutex_);
    return held_;
}

bool StandInJavaBridge::getStaticMethodInfo(JavaMethodInfo& info, const char* classPath, const char* method,
                                            const char* signature) {
    // A failed lookup leaves an empty info, which `begin` refuses. The reset does not lower
    // `held_`, so release an info before reusing it here.
    info = {};
    const char* why = "class missing";
    if (classPath && method && signature) {
        std::lock_guard lock(mutex_);
        auto found = methods_.find(keyOf(classPath, method, signature));
        if (found != methods_.end()) {
            info = {this, this, found->second.get()};
            ++held_;
            return true;
        }
        // The first key at or after "a/B\n" starts with it exactly when class a/B has some method;
        // "a/Bc\nrun\n()V" does not match.
        const std::string prefix = std::string(classPath) + '\n';
        auto next = methods_.lower_bound(prefix);
        if (next != methods_.end() && next->first.starts_with(prefix)) why = "method missing";
    }
    notFound_.report(classPath, method, signature, why);
    return false;
}

const StandInJavaBridge::Method* StandInJavaBridge::begin(const JavaMethodInfo& info,
                                                          std::optional<std::string> argument, Handler& handler) {
    // Must come before the cast: only an info from this very instance is known to point at a
    // Method.
    if (info.env != this || !info.methodId) {
        warn("java", "call through a method info this stand-in did not make; ignored");
        return nullptr;
    }
    const auto* method = static_cast<const Method*>(info.methodId);
    std::lock_guard lock(mutex_);
    // Logged before the caller compares types, so a call of the wrong kind is recorded too, under
    // the registered signature.
    if (recording_) calls_.push_back({method->classPath, method->name, method->signature, std::move(argument)});
    // Copied so the handler runs without the lock and may call back into the bridge.
    handler = method->handler;
    return method;
}

void StandInJavaBridge::callStaticVoidMethod(const JavaMethodInfo& info) {
    Handler handler;
    const Method* method = begin(info, std::nullopt, handler);
    if (!method) return;
    if (auto* call = std::get_if<std::function<void()>>(&handler)) {
        // A method may be registered with an empty function; calling that would throw, so it does
        // nothing.
        if (*call) (*call)();
    } else {
        warn("java", "%s.%s %s called as ()V; ignored", method->classPath.c_str(), method->name.c_str(),
            method->signature.c_str());
    }
}

void StandInJavaBridge::callStaticVoidMethod(const JavaMethodInfo& info, const char* utf8) {
    Handler handler;
    // Null text is both logged and handed to the handler as "".
    const std::string argument = utf8 ? utf8 : "";
    const Method* method = begin(info, argument, handler);
    if (!method) return;
    if (auto* call = std::get_if<std::function<void(const std::string&)>>(&handler)) {
        if (*call) (*call)(argument);
    } else {
        warn("java", "%s.%s %s called as (Ljava/lang/String;)V; ignored", method->classPath.c_str(),
            method->name.c_str(), method->signature.c_str());
    }
}

bool StandInJavaBridge::callStaticBooleanMethod(const JavaMethodInfo& info) {
    Handler handler;
    const Method* method = begin(info, std::nullopt, handler);
    if (!method) return false;
    if (auto* call = std::get_if<std::function<bool()>>(&handler)) return *call && (*call)();
    warn("java", "%s.%s %s called as ()Z; ignored", method->classPath.c_str(), method->name.c_str(),
        method->signature.c_str());
    return false;
}

void StandInJavaBridge::releaseMethodInfo(JavaMethodInfo& info) {
    // Resetting the info below makes a second release of it harmless to the count; an info from
    // another bridge is only cleared.
    if (info.env == this && info.classRef) {
        std::lock_guard lock(mutex_);
        --held_;
    }
    info = {};
}

}  // namespace eng
