#pragma once
// A JavaBridge without Java: static methods are C++ handlers registered by class path, name and
// signature. The desktop game registers the activity's behaviour here; tests register fakes,
// switch recording on and read the call log back.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/java/JavaBridge.h"
#include "engine/java/NotFoundLog.h"

namespace eng {

/// One call made through a StandInJavaBridge.
struct JavaCall {
    std::string classPath;
    std::string method;
    std::string signature;
    std::optional<std::string> argument;  // the string passed, for "(Ljava/lang/String;)V"
    bool operator==(const JavaCall&) const = default;
};

/// A JavaBridge whose static methods are registered C++ handlers; keeps a log of every call while recording.
class StandInJavaBridge final : public JavaBridge {
public:
    /// Registers (or replaces) the "()V" method `classPath.method`.
    void addVoidMethod(const std::string& classPath, const std::string& method, std::function<void()> handler);
    /// Registers (or replaces) the "(Ljava/lang/String;)V" method `classPath.method`.
    void addStringMethod(const std::string& classPath, const std::string& method,
                         std::function<void(const std::string&)> handler);
    /// Registers (or replaces) the "()Z" method `classPath.method`.
    void addBooleanMethod(const std::string& classPath, const std::string& method, std::function<bool()> handler);

    /// Whether calls are logged (default false, so the game keeps none). Switching it off forgets them.
    void setRecording(bool on);
    /// Every call made while recording (since it began or the last `clearCalls`), in order.
    std::vector<JavaCall> calls() const;
    /// Forgets the call log.
    void clearCalls();
    /// Lookups that succeeded and have not been released yet.
    int heldMethodInfos() const;

    bool getStaticMethodInfo(JavaMethodInfo& info, const char* classPath, const char* method,
                             const char* signature) override;
    void callStaticVoidMethod(const JavaMethodInfo& info) override;
    void callStaticVoidMethod(const JavaMethodInfo& info, const char* utf8) override;
    bool callStaticBooleanMethod(const JavaMethodInfo& info) override;
    void releaseMethodInfo(JavaMethodInfo& info) override;

private:
    using Handler = std::variant<std::function<void()>, std::function<void(const std::string&)>, std::function<bool()>>;
    struct Method {
        std::string classPath;
        std::string name;
        std::string signature;
        Handler handler;
    };

    void add(const std::string& classPath, const std::string& method, const char* signature, Handler handler);
    /// The registered method behind `info` after logging the call; null when `info` is not this bridge's.
    const Method* begin(const JavaMethodInfo& info, std::optional<std::string> argument, Handler& handler);

    mutable std::mutex mutex_;
    // Entries are never erased, so a held JavaMethodInfo keeps pointing at a live Method.
    std::map<std::string, std::unique_ptr<Method>> methods_;
    bool recording_ = false;
    std::vector<JavaCall> calls_;
    int held_ = 0;
    NotFoundLog notFound_;
};

}  // namespace eng
