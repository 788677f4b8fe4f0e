#include "engine/java/JniJavaBridge.h"

#include <string>
#include <string_view>

#include "engine/base/Log.h"

namespace eng {
namespace {

/// Detaches, when its thread ends, a thread that the bridge attached.
struct Attachment {
    JavaVM* vm = nullptr;
    ~Attachment() {
        // vm stays null on threads that were already attached, so Java's own threads are not
        // detached here.
        if (vm) vm->DetachCurrentThread();
    }
};
thread_local Attachment attachment;

/// Clears a pending exception without reporting it; true when there was one.
bool dropPending(JNIEnv* env) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

/// The throwable's toString(), or a placeholder when that fails too.
std::string describe(JNIEnv* env, jthrowable thrown) {
    std::string text = "(no description)";
    jclass type = env->GetObjectClass(thrown);
    jmethodID toString = type ? env->GetMethodID(type, "toString", "()Ljava/lang/String;") : nullptr;
    // dropPending comes first so that an exception from the method lookup is cleared even when
    // toString is null.
    if (!dropPending(env) && toString) {
        auto described = static_cast<jstring>(env->CallObjectMethod(thrown, toString));
        if (!dropPending(env) && described) {
            if (const char* chars = env->GetStringUTFChars(described, nullptr)) {
                text = chars;
                env->ReleaseStringUTFChars(described, chars);
            }
            dropPending(env);
        }
        if (described) env->DeleteLocalRef(described);
    }
    if (type) env->DeleteLocalRef(type);
    return text;
}

/// Logs and clears a pending exception; true when there was one.
bool reportPending(JNIEnv* env, const char* when) {
    jthrowable thrown = env->ExceptionOccurred();
    if (!thrown) return false;
    env->ExceptionClear();
    const std::string text = describe(env, thrown);
    env->DeleteLocalRef(thrown);
    warn("java", "Java exception %s: %s", when, text.c_str());
    return true;
}

/// Standard UTF-8 to UTF-16; malformed bytes become U+FFFD. NewStringUTF would need modified
/// UTF-8, which encodes characters beyond the BMP differently.
std::u16string toUtf16(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        // Sequence length, payload bits of the lead byte, and the smallest code it may carry.
        size_t length = 0;
        // Example: E2 82 AC starts with code 2, becomes 0x82 after the second byte and 0x20AC, the
        // euro sign, after the third.
        char32_t code = 0;
        char32_t minimum = 0;
        if ((lead & 0xE0) == 0xC0) {
            length = 2;
            code = lead & 0x1F;
            minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            code = lead & 0x0F;
            minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            code = lead & 0x07;
            minimum = 0x10000;
        }
        // A lead byte that fits no pattern, such as a stray 0x80, leaves length at 0, so the loop
        // takes nothing more and the byte is replaced alone.
        size_t taken = 1;
        while (taken < length && i + taken < utf8.size() &&
               (static_cast<unsigned char>(utf8[i + taken]) & 0xC0) == 0x80) {
            code = (code << 6) | (static_cast<unsigned char>(utf8[i + taken]) & 0x3F);
            ++taken;
        }
        // The minimum refuses overlong forms: C0 80 decodes to 0, below 0x80, and becomes a single
        // U+FFFD. Codes D800 to DFFF are refused because they are surrogate halves, not
        // characters.
        const bool valid = length > 0 && taken == length && code >= minimum && code <= 0x10FFFF &&
                           (code < 0xD800 || code > 0xDFFF);
        i += taken;  // when invalid: the bad lead byte alone, or with the continuation bytes that fit
        if (!valid) {
            out.push_back(u'\uFFFD');
        } else if (code >= 0x10000) {
            // A surrogate pair: U+1F600 leaves 0xF600, whose upper ten bits 0x3D give D83D and
            // lower ten bits 0x200 give DE00.
            code -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(code));
        }
    }
    return out;
}

/// A binary class name with slashes ("com/example/Host"): what FindClass and the stand-in
/// agree on. Dotted names and "Lcom/example/Host;" descriptors are refused rather than
/// left to VM-specific leniency.
bool isSlashClassPath(std::string_view path) {
    return !path.empty() && path.find_first_of(".;[") == std::string_view::npos && path.front() != '/' &&
           path.back() != '/';
}

/// The environment a lookup was made on, or null for an empty info.
JNIEnv* envOf(const JavaMethodInfo& info) {
    return info.methodId && info.classRef ? static_cast<JNIEnv*>(info.env) : nullptr;
}

}  // namespace

JniJavaBridge::JniJavaBridge(JavaVM* vm, jobject classLoader) : vm_(vm) { useClassLoader(classLoader); }

JniJavaBridge::JniJavaBridge(JNIEnv* env, jobject classLoader) {
    // A null env or a failed GetJavaVM leaves vm_ null; every lookup then fails with "no Java
    // environment".
    if (env && env->GetJavaVM(&vm_) != JNI_OK) vm_ = nullptr;
    useClassLoader(classLoader);
}

JniJavaBridge::~JniJavaBridge() {
    if (!classLoader_) return;
    if (JNIEnv* env = currentEnv()) env->DeleteGlobalRef(classLoader_);
}

void JniJavaBridge::useClassLoader(jobject classLoader) {
    if (!classLoader) return;
    JNIEnv* env = currentEnv();
    if (!env) return;
    jclass loaderType = env->FindClass("java/lang/ClassLoader");
    if (!dropPending(env) && loaderType) {
        loadClass_ = env->GetMethodID(loaderType, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
        if (dropPending(env)) loadClass_ = nullptr;
    }
    if (loaderType) env->DeleteLocalRef(loaderType);
    if (loadClass_) classLoader_ = env->NewGlobalRef(classLoader);
    if (!classLoader_) warn("java", "class loader unusable; falling back to FindClass");
}

JNIEnv* JniJavaBridge::currentEnv() {
    if (!vm_) return nullptr;
    void* env = nullptr;
    const jint state = vm_->GetEnv(&env, JNI_VERSION_1_6);
    if (state == JNI_OK) return static_cast<JNIEnv*>(env);
    if (state != JNI_EDETACHED) {
        warn("java", "GetEnv failed (%d)", static_cast<int>(state));
        return nullptr;
    }
    JavaVMAttachArgs args{JNI_VERSION_1_6, const_cast<char*>("critterdrive-native"), nullptr};
    JNIEnv* attached = nullptr;
#ifdef __ANDROID__
    const jint result = vm_->AttachCurrentThread(&attached, &args);
#else
    const jint result = vm_->AttachCurrentThread(reinterpret_cast<void**>(&attached), &args);
#endif
    if (result != JNI_OK || !attached) {
        warn("java", "AttachCurrentThread failed (%d)", static_cast<int>(result));
        return nullptr;
    }
    attachment.vm = vm_;
    return attached;
}

jclass JniJavaBridge::findClass(JNIEnv* env, const char* classPath) {
    if (!classLoader_) {
        jclass found = env->FindClass(classPath);
        if (dropPending(env) && found) {
            env->DeleteLocalRef(found);
            found = nullptr;
        }
        return found;
    }
    // loadClass takes dotted binary names: "com/example/Host" becomes "com.example.Host".
    std::string dotted = classPath;
    for (char& c : dotted)
        if (c == '/') c = '.';
    jstring name = env->NewStringUTF(dotted.c_str());
    if (dropPending(env) || !name) return nullptr;
    auto found = static_cast<jclass>(env->CallObjectMethod(classLoader_, loadClass_, name));
    if (dropPending(env) && found) {
        env->DeleteLocalRef(found);
        found = nullptr;
    }
    env->DeleteLocalRef(name);
    return found;
}

bool JniJavaBridge::getStaticMethodInfo(JavaMethodInfo& info, const char* classPath, const char* method,
                                        const char* signature) {
    // Overwrites without releasing, so an info still holding a class reference must be released
    // before it is reused.
    info = {};
    JNIEnv* env = currentEnv();
    // Checked in order, so isSlashClassPath never sees a null and "com.example.Host" is refused
    // before JNI is asked.
    const char* refused = !env                                      ? "no Java environment"
                          : !classPath || !isSlashClassPath(classPath) ? "not a slash-separated class path"
                          : !method || !signature                     ? "no method name or signature"
                                                                      : nullptr;
    if (refused) {
        notFound_.report(classPath, method, signature, refused);
        return false;
    }
    // JNI may not be called with an exception pending; one left by other code is reported here.
    reportPending(env, "left pending before a lookup");
    jclass type = findClass(env, classPath);
    if (!type) {
        notFound_.report(classPath, method, signature, "class missing");
        return false;
    }
    // From here the local class reference is ours: deleted if the method is missing, otherwise
    // handed to info until releaseMethodInfo.
    jmethodID id = env->GetStaticMethodID(type, method, signature);
    if (dropPending(env) || !id) {
        env->DeleteLocalRef(type);
        notFound_.report(classPath, method, signature, "method missing");
        return false;
    }
    info = {env, type, reinterpret_cast<void*>(id)};
    return true;
}

void JniJavaBridge::callStaticVoidMethod(const JavaMethodInfo& info) {
    JNIEnv* env = envOf(info);
    if (!env) return;
    env->CallStaticVoidMethod(static_cast<jclass>(info.classRef), reinterpret_cast<jmethodID>(info.methodId));
    reportPending(env, "from a void method");
}

void JniJavaBridge::callStaticVoidMethod(const JavaMethodInfo& info, const char* utf8) {
    JNIEnv* env = envOf(info);
    if (!env) return;
    const std::u16string text = toUtf16(utf8 ? utf8 : "");
    static_assert(sizeof(jchar) == sizeof(char16_t));
    jstring argument = env->NewString(reinterpret_cast<const jchar*>(text.data()), static_cast<jsize>(text.size()));
    if (reportPending(env, "making a string argument") || !argument) return;
    env->CallStaticVoidMethod(static_cast<jclass>(info.classRef), reinterpret_cast<jmethodID>(info.methodId),
                              argument);
    reportPending(env, "from a void(String) method");
    // A thread attached from native code has no Java frame to return to, so local references would
    // pile up until it detaches.
    env->DeleteLocalRef(argument);
}

bool JniJavaBridge::callStaticBooleanMethod(const JavaMethodInfo& info) {
    JNIEnv* env = envOf(info);
    if (!env) return false;
    const jboolean result = env->CallStaticBooleanMethod(static_cast<jclass>(info.classRef),
                                                         reinterpret_cast<jmethodID>(info.methodId));
    // After an exception the returned value means nothing, so this comes before result is read.
    if (reportPending(env, "from a boolean method")) return false;
    return result != JNI_FALSE;
}

void JniJavaBridge::releaseMethodInfo(JavaMethodInfo& info) {
    // Uses the stored environment, because a local reference is valid only on the thread that made
    // it. Emptying info makes a second release do nothing.
    if (info.env && info.classRef) static_cast<JNIEnv*>(info.env)->DeleteLocalRef(static_cast<jclass>(info.classRef));
    info = {};
}

}  // namespace eng
