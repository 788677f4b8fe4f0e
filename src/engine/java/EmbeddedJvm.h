#pragma once
// Starts a Java VM inside a desktop process, for tests and tools that exercise the JNI bridge.
// A process can hold only one VM, ever: the first call makes it, later calls return it.

#include <jni.h>

#include <string>
#include <vector>

namespace eng {

/// The process's JVM, created on first call with `-Djava.class.path=<classPath>` plus `options` (ignored afterwards); null when creation failed (logged under "java"). The calling thread is attached.
JavaVM* createEmbeddedJvm(const std::string& classPath, const std::vector<std::string>& options = {});

/// What the VM printed itself (e.g. -Xcheck:jni warnings) since the last call; also echoed to standard error.
std::string takeJvmOutput();

}  // namespace eng
