#pragma once
// The renderer's shader programs: one vertex shader in screen points with a depth per vertex, and
// two fragment shaders, a texel times the vertex colour and the texel alone.

#include <string>

namespace eng::gl {

/// A texel times the interpolated vertex colour: every picture, label and fade.
extern const char* const kTexelTimesColourShader;
/// The texel alone: the same pixels for pictures drawn white and unfaded, without the colour's work.
extern const char* const kTexelOnlyShader;

/// Links the shared vertex shader with `fragmentSource`, attributes bound to their locations and
/// the sampler on unit 0; the program is left current. 0 with a reason in `error`.
unsigned linkProgram(const char* fragmentSource, std::string* error);

}  // namespace eng::gl
