#include "engine/java/EmbeddedJvm.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <utility>

#include "engine/base/Log.h"

namespace eng {
namespace {
std::mutex outputMutex;
std::string output;

jint JNICALL captureOutput(FILE* stream, const char* fmt, va_list args) {
    va_list copy;
    // vsnprintf uses up args, so the echo below needs its own copy.
    va_copy(copy, args);
    char buffer[4096];
    const int length = std::vsnprintf(buffer, sizeof buffer, fmt, args);
    {
        std::lock_guard lock(outputMutex);
        // Text beyond the buffer is cut: of 5000 characters 4095 are kept here, while the echo and
        // the returned length cover all 5000.
        output += buffer;
    }
    std::vfprintf(stream ? stream : stderr, fmt, copy);
    va_end(copy);
    return length;
}
}  // namespace

JavaVM* createEmbeddedJvm(const std::string& classPath, const std::vector<std::string>& options) {
    static std::mutex creating;
    std::lock_guard lock(creating);

    JavaVM* vm = nullptr;
    jsize count = 0;
    if (JNI_GetCreatedJavaVMs(&vm, 1, &count) == JNI_OK && count > 0) {
        void* env = nullptr;
        if (vm->GetEnv(&env, JNI_VERSION_1_6) == JNI_EDETACHED) vm->AttachCurrentThread(&env, nullptr);
        return vm;
    }

    std::vector<std::string> texts{"-Djava.class.path=" + classPath};
    texts.insert(texts.end(), options.begin(), options.end());
    std::vector<JavaVMOption> vmOptions;
    for (auto& text : texts) vmOptions.push_back({text.data(), nullptr});
    vmOptions.push_back({const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&captureOutput)});

    JavaVMInitArgs args{};
    args.version = JNI_VERSION_10;
    args.nOptions = static_cast<jint>(vmOptions.size());
    args.options = vmOptions.data();
    args.ignoreUnrecognized = JNI_FALSE;
    void* env = nullptr;
    const jint result = JNI_CreateJavaVM(&vm, &env, &args);
    if (result != JNI_OK) {
        warn("java", "JNI_CreateJavaVM failed (%d)", static_cast<int>(result));
        return nullptr;
    }
    return vm;
}

std::string takeJvmOutput() {
    std::lock_guard lock(outputMutex);
    return std::exchange(output, {});
}

}  // namespace eng
