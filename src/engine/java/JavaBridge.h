#pragma once
// The engine's door to static Java methods of the host application. The game looks a method up
// once per use, calls it, and releases the lookup; a backend decides what "Java" means
// (a real JVM through JNI on Android, a table of C++ handlers on the desktop and in tests).

#include <memory>

namespace eng {

/// Handles of one looked-up static method; opaque to the game.
struct JavaMethodInfo {
    void* env = nullptr;
    void* classRef = nullptr;
    void* methodId = nullptr;
};

/// The engine's way to call static Java methods of the host application.
class JavaBridge {
public:
    virtual ~JavaBridge() = default;

    /// Looks up a static method by slash-separated class path, name and JNI signature. False when the class or method is missing (then logs "not found" once per class/method/signature under tag "java" and leaves no Java exception pending).
    virtual bool getStaticMethodInfo(JavaMethodInfo& info, const char* classPath, const char* method,
                                     const char* signature) = 0;
    /// Calls a "()V" method; a Java exception it throws is logged under "java" and cleared.
    virtual void callStaticVoidMethod(const JavaMethodInfo& info) = 0;
    /// Passes `utf8` as a new Java string (released after the call).
    virtual void callStaticVoidMethod(const JavaMethodInfo& info, const char* utf8) = 0;
    /// Calls a "()Z" method; false when it threw (the exception is logged and cleared).
    virtual bool callStaticBooleanMethod(const JavaMethodInfo& info) = 0;
    /// Releases the local class reference made by the lookup.
    virtual void releaseMethodInfo(JavaMethodInfo& info) = 0;

    /// The process-wide bridge (a StandInJavaBridge until a backend installs another).
    static JavaBridge& instance();
    /// Installs the process-wide bridge at start-up; null puts back a fresh StandInJavaBridge.
    static void setInstance(std::unique_ptr<JavaBridge> bridge);
};

}  // namespace eng
