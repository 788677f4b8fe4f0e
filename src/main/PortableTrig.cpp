// The single-precision sine, cosine and arc tangent that Box2D and the game call, worked out in
// double precision and rounded once. glibc's and Emscripten's own float versions differ in the
// last bit for some arguments, and a race amplifies such a bit into a different drive; these give
// the same float on every platform, so a script with a seed runs the same in the desktop runner,
// the node runner and the browser. Linked into the executables (it takes the place of the C
// library's versions), never into the game's libraries.

#include <cmath>

extern "C" {

float sinf(float x) { return static_cast<float>(std::sin(static_cast<double>(x))); }

float cosf(float x) { return static_cast<float>(std::cos(static_cast<double>(x))); }

// Compilers turn a sinf and a cosf of the same angle into one sincosf; Box2D's solver calls it for
// every body every step. The C library's double sincos shares one argument reduction between the
// two and gives exactly its sin and cos (glibc and musl build all three from the same kernels).
void sincosf(float x, float* s, float* c) {
    double sd = 0.0, cd = 0.0;
    ::sincos(static_cast<double>(x), &sd, &cd);
    *s = static_cast<float>(sd);
    *c = static_cast<float>(cd);
}

float atan2f(float y, float x) {
    return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}

float tanf(float x) { return static_cast<float>(std::tan(static_cast<double>(x))); }

float atanf(float x) { return static_cast<float>(std::atan(static_cast<double>(x))); }

}
