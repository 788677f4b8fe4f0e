/*
 * Builds the GL programs that pictures are drawn with and keeps needless program and matrix
 * changes from reaching GL. linkProgram joins the shared vertex shader to one fragment shader and
 * returns the program, or 0 after deleting what it had made. While drawing, useProgram switches
 * programs and setMatrix uploads the matrix; both compare with cached members first, so changes
 * have to go through them for the cache to stay true.
 */
#include "engine/platform/sdl/GlShaders.h"

#include <cstring>

#include "engine/platform/sdl/GlCommon.h"
#include "engine/platform/sdl/GlRenderer.h"

namespace eng::gl {

namespace {

// Depth is written after the matrix product, so no matrix alters it: a_depth must arrive as a
// clip-space value already.
const char* const kVertexShader = R"(
attribute vec2 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
attribute float a_depth;
uniform mat4 u_mvp;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
    gl_Position = u_mvp * vec4(a_position, 0.0, 1.0);
    gl_Position.z = a_depth;
    v_texCoord = a_texCoord;
    v_color = a_color;
}
)";

// On failure the shader object is deleted before 0 is returned; the log is cut to 511 characters
// and a terminator.
GLuint compile(GLenum kind, const char* source, std::string* error) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[512] = {};
        glGetShaderInfoLog(shader, sizeof info, nullptr, info);
        if (error) *error = std::string("shader: ") + info;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

const char* const kTexelTimesColourShader = R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord) * v_color;
}
)";

// Opaque white pictures: the same colour as the shader above (a texel times exactly 1.0), without
// the colour's interpolation and product for every pixel.
const char* const kTexelOnlyShader = R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_texCoord;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord);
}
)";

unsigned linkProgram(const char* fragmentSource, std::string* error) {
    GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader, error);
    if (!vs) return 0;
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    // Locations take effect only at the next link, so these calls precede glLinkProgram. Every
    // program linked here then shares one vertex layout.
    glBindAttribLocation(program, kPosition, "a_position");
    glBindAttribLocation(program, kTexCoord, "a_texCoord");
    glBindAttribLocation(program, kColor, "a_color");
    glBindAttribLocation(program, kDepth, "a_depth");
    glLinkProgram(program);
    // Attached shaders are only marked for deletion here; GL frees them with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char info[512] = {};
        glGetProgramInfoLog(program, sizeof info, nullptr, info);
        if (error) *error = std::string("shader link: ") + info;
        glDeleteProgram(program);
        return 0;
    }
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "u_texture"), 0);
    return program;
}

}  // namespace eng::gl

namespace eng {

// The early return leaves the matrix as it is, so a caller that set another one must restore the
// projection itself.
void GlRenderer::useProgram(unsigned program, int mvpLocation) {
    if (mvpLocation == mvpLocation_ && program == currentProgram_) return;
    glUseProgram(program);
    currentProgram_ = program;
    mvpLocation_ = mvpLocation;
    // Uniforms belong to a program, so the cached matrix says nothing about the one just made
    // current.
    matrixValid_ = false;
    setMatrix(projection_);
}

void GlRenderer::setMatrix(const float* m) {
    if (matrixValid_ && std::memcmp(m, currentMatrix_, sizeof currentMatrix_) == 0) return;
    std::memcpy(currentMatrix_, m, sizeof currentMatrix_);
    matrixValid_ = true;
    glUniformMatrix4fv(mvpLocation_, 1, GL_FALSE, m);
}

}  // namespace eng
