#pragma once
// The JavaBridge over a real Java VM through JNI: what the game uses on Android, where the
// activity's VM hosts the native library, and what the tests run against an embedded JVM.

#include <jni.h>

#include "engine/java/JavaBridge.h"
#include "engine/java/NotFoundLog.h"

namespace eng {

/// A JavaBridge over JNI. A lookup's JavaMethodInfo belongs to the thread that made it.
class JniJavaBridge final : public JavaBridge {
public:
    /// Works on `vm`; classes are found with FindClass, or with `classLoader.loadClass` when one is given (needed on Android, where FindClass on a natively attached thread sees only system classes).
    explicit JniJavaBridge(JavaVM* vm, jobject classLoader = nullptr);
    /// As above, on the VM that owns `env`.
    explicit JniJavaBridge(JNIEnv* env, jobject classLoader = nullptr);
    ~JniJavaBridge() override;
    JniJavaBridge(const JniJavaBridge&) = delete;
    JniJavaBridge& operator=(const JniJavaBridge&) = delete;

    /// The calling thread's environment, attaching the thread (until it ends) when it is not attached yet; null when the VM refuses.
    JNIEnv* currentEnv();

    bool getStaticMethodInfo(JavaMethodInfo& info, const char* classPath, const char* method,
                             const char* signature) override;
    void callStaticVoidMethod(const JavaMethodInfo& info) override;
    void callStaticVoidMethod(const JavaMethodInfo& info, const char* utf8) override;
    bool callStaticBooleanMethod(const JavaMethodInfo& info) override;
    void releaseMethodInfo(JavaMethodInfo& info) override;

private:
    void useClassLoader(jobject classLoader);
    /// A new local reference to the class at `classPath`, or null with no exception pending.
    jclass findClass(JNIEnv* env, const char* classPath);

    JavaVM* vm_ = nullptr;
    jobject classLoader_ = nullptr;  // global reference
    jmethodID loadClass_ = nullptr;
    NotFoundLog notFound_;
};

}  // namespace eng
