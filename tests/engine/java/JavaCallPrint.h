#pragma once
// Readable gtest output for call-log mismatches; included by every test that compares calls.

#include <ostream>

#include "engine/java/StandInJavaBridge.h"

namespace eng {
inline void PrintTo(const JavaCall& call, std::ostream* out) {
    *out << call.classPath << '.' << call.method << ' ' << call.signature;
    if (call.argument) *out << " \"" << *call.argument << '"';
}
}  // namespace eng
