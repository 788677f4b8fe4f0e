#pragma once
// One embedded JVM for the whole test executable (with -Xcheck:jni, whose warnings fail the
// test that caused them), and small JNI helpers to read the Java test doubles back.

#include <gtest/gtest.h>
#include <jni.h>

#include <string>

/// The process's test JVM.
JavaVM* testVm();
/// The main test thread's environment.
JNIEnv* testEnv();

/// Static `()Ljava/lang/String;` result as UTF-8 (test classes return ASCII-safe text here).
std::string callStaticString(const char* classPath, const char* method);
/// Static `()[B` result as raw bytes.
std::string callStaticBytes(const char* classPath, const char* method);
/// Static `()I` result.
int callStaticInt(const char* classPath, const char* method);
/// Static `()Z` result.
bool callStaticBool(const char* classPath, const char* method);
/// Calls com/tarnholm/wumple/Connectivity.set(connected, throwing).
void setConnectivity(bool connected, bool throwing);
/// A new local reference to a class loader over `directory` (with the class path as parent).
jobject classLoaderOver(const std::string& directory);

/// Runs each test in its own small local frame and fails it on a pending exception or any JVM warning (a JNI misuse or a local frame outgrown by leaked references).
class JniTest : public testing::Test {
protected:
    static constexpr jint kFrameCapacity = 16;
    void SetUp() override;
    void TearDown() override;
    JNIEnv* env = nullptr;
};
