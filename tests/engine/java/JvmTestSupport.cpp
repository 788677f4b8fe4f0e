/*
 * Starts one JVM before the first test and gives the tests plain C++ calls into Java test doubles.
 * The environment registered with GoogleTest fills the shared vm pointer, and testEnv() derives
 * the calling thread's JNIEnv from it. The callStatic helpers share one path: look up class and
 * method, call, turn a Java exception into a test failure, and copy the result into a C++ value so
 * that no local reference is left behind. JniTest wraps each test in a local reference frame,
 * resetting the doubles before it and checking for pending exceptions and JVM output after it.
 */
#include "JvmTestSupport.h"

#include "engine/base/Log.h"
#include "engine/java/EmbeddedJvm.h"

// The JVM keeps its own allocations until exit; only leaks outside it are of interest.
extern "C" const char* __lsan_default_suppressions() { return "leak:libjvm.so\nleak:libjava.so\nleak:libjli.so\n"; }

namespace {
JavaVM* vm = nullptr;

class JvmEnvironment : public testing::Environment {
public:
    void SetUp() override {
        vm = eng::createEmbeddedJvm(CRITTERDRIVE_TEST_CLASS_PATH, {"-Xcheck:jni", "-Xmx64m"});
        // A fatal failure in a global environment's SetUp makes GoogleTest skip the tests, so none
        // of them runs with a null vm.
        ASSERT_NE(vm, nullptr) << "no JVM";
    }
};
// GoogleTest takes ownership of the environment and deletes it. Registering it during static
// initialization puts it in place before RUN_ALL_TESTS begins.
[[maybe_unused]] testing::Environment* const environment = testing::AddGlobalTestEnvironment(new JvmEnvironment);

/// A local reference to the static method's class and its id, or nulls (with a test failure).
struct Static {
    jclass type = nullptr;
    jmethodID id = nullptr;
    Static(JNIEnv* env, const char* classPath, const char* method, const char* signature) {
        type = env->FindClass(classPath);
        // FindClass leaves an exception pending when it fails, and GetStaticMethodID must not be
        // called in that state, hence the test on type.
        if (type) id = env->GetStaticMethodID(type, method, signature);
        if (env->ExceptionCheck()) {
            // The lookup error must be cleared here, or the next JNI call would run with it
            // pending. Callers only have to test id.
            env->ExceptionClear();
            ADD_FAILURE() << "test double missing: " << classPath << '.' << method << signature;
            id = nullptr;
        }
    }
    ~Static() {
        // Releasing the class reference at scope exit keeps repeated helper calls from filling the
        // test's 16-reference frame.
        if (type) testEnv()->DeleteLocalRef(type);
    }
};

// Returns true when an exception was pending, which also means the call's return value must not be
// used. The stack trace has to be printed before the exception is cleared.
bool failOnException(JNIEnv* env, const char* what) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionDescribe();
    env->ExceptionClear();
    ADD_FAILURE() << "Java exception in test helper " << what;
    return true;
}
}  // namespace

JavaVM* testVm() { return vm; }

JNIEnv* testEnv() {
    void* env = nullptr;
    // GetEnv does not attach a thread, so a thread unknown to the JVM gets null here, as does a
    // call made before the environment has run.
    if (!vm || vm->GetEnv(&env, JNI_VERSION_1_6) != JNI_OK) return nullptr;
    return static_cast<JNIEnv*>(env);
}

// A failed lookup, a thrown exception and a Java null all come back as an empty string. The first
// two also record a test failure, while null is silent.
std::string callStaticString(const char* classPath, const char* method) {
    JNIEnv* env = testEnv();
    Static target(env, classPath, method, "()Ljava/lang/String;");
    if (!target.id) return {};
    auto text = static_cast<jstring>(env->CallStaticObjectMethod(target.type, target.id));
    if (failOnException(env, method) || !text) return {};
    std::string result;
    if (const char* chars = env->GetStringUTFChars(text, nullptr)) {
        result = chars;
        // The characters belong to the JVM, so they are copied into result before being released.
        env->ReleaseStringUTFChars(text, chars);
    }
    env->DeleteLocalRef(text);
    return result;
}

std::string callStaticBytes(const char* classPath, const char* method) {
    JNIEnv* env = testEnv();
    Static target(env, classPath, method, "()[B");
    if (!target.id) return {};
    auto bytes = static_cast<jbyteArray>(env->CallStaticObjectMethod(target.type, target.id));
    if (failOnException(env, method) || !bytes) return {};
    // The length is taken from the array, so zero bytes inside the data survive, and an empty
    // array gives an empty string.
    std::string result(static_cast<size_t>(env->GetArrayLength(bytes)), '\0');
    env->GetByteArrayRegion(bytes, 0, static_cast<jsize>(result.size()), reinterpret_cast<jbyte*>(result.data()));
    failOnException(env, method);
    env->DeleteLocalRef(bytes);
    return result;
}

// Returns -1 on failure. A method that really returns -1 looks the same to the caller, but then no
// test failure is recorded.
int callStaticInt(const char* classPath, const char* method) {
    JNIEnv* env = testEnv();
    Static target(env, classPath, method, "()I");
    if (!target.id) return -1;
    const jint value = env->CallStaticIntMethod(target.type, target.id);
    return failOnException(env, method) ? -1 : value;
}

bool callStaticBool(const char* classPath, const char* method) {
    JNIEnv* env = testEnv();
    Static target(env, classPath, method, "()Z");
    if (!target.id) return false;
    const jboolean value = env->CallStaticBooleanMethod(target.type, target.id);
    return !failOnException(env, method) && value;
}

void setConnectivity(bool connected, bool throwing) {
    JNIEnv* env = testEnv();
    Static target(env, "com/tarnholm/wumple/Connectivity", "set", "(ZZ)V");
    if (!target.id) return;
    env->CallStaticVoidMethod(target.type, target.id, jboolean(connected), jboolean(throwing));
    failOnException(env, "Connectivity.set");
}

jobject classLoaderOver(const std::string& directory) {
    JNIEnv* env = testEnv();
    Static target(env, "com/tarnholm/wumple/Loaders", "over", "(Ljava/lang/String;)Ljava/lang/ClassLoader;");
    if (!target.id) return nullptr;
    jstring path = env->NewStringUTF(directory.c_str());
    jobject loader = env->CallStaticObjectMethod(target.type, target.id, path);
    failOnException(env, "Loaders.over");
    // Only the argument's reference is dropped. The loader's own stays valid until the caller
    // deletes it or JniTest::TearDown pops the frame.
    env->DeleteLocalRef(path);
    return loader;
}

void JniTest::SetUp() {
    env = testEnv();
    ASSERT_NE(env, nullptr);
    eng::setLogEcho(false);
    eng::setLogRecording(true);
    eng::clearLogLines();
    // The result is dropped on purpose: output from before this test must not count in TearDown's
    // comparison with an empty string.
    eng::takeJvmOutput();
    ASSERT_EQ(env->PushLocalFrame(kFrameCapacity), 0);
    Static reset(env, "com/tarnholm/wumple/AppActivity", "reset", "()V");
    if (reset.id) env->CallStaticVoidMethod(reset.type, reset.id);
    failOnException(env, "AppActivity.reset");
    // Tests start out not connected and not throwing, whatever the previous one set.
    setConnectivity(false, false);
}

// The checks are EXPECTs so that the exception is cleared and the frame popped even after a
// failure. The output is read last, which lets it include warnings raised by these final JNI
// calls.
void JniTest::TearDown() {
    EXPECT_FALSE(env->ExceptionCheck()) << "a Java exception was left pending";
    env->ExceptionClear();
    env->PopLocalFrame(nullptr);
    EXPECT_EQ(eng::takeJvmOutput(), "") << "the JVM warned (JNI misuse or leaked local references)";
}
