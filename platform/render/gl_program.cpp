/*
 * Builds a GL program from two GLSL sources, logging a failed compile or link without stopping, so
 * the program is returned either way.
 */
#include "platform/render/gl_program.h"

#include "platform/core/log.h"

namespace ape {
namespace {

GLuint compile(GLenum type, const char* source, const char* what) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (ok == 0) {
    // A longer message is cut to fit, still null-terminated.
    char info[1024];
    glGetShaderInfoLog(s, sizeof info, nullptr, info);
    Log::error(what, ": a shader does not compile: ", info);
  }
  return s;
}

}  // namespace

GLuint linkProgram(const char* vertexSource, const char* fragmentSource, const char* what) {
  GLuint p = glCreateProgram();
  GLuint vs = compile(GL_VERTEX_SHADER, vertexSource, what);
  GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource, what);
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // Attached shaders are only marked for deletion here; GL frees them along with the program,
  // which the caller owns.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (ok == 0) {
    char info[1024];
    glGetProgramInfoLog(p, sizeof info, nullptr, info);
    Log::error(what, ": a shader program does not link: ", info);
  }
  return p;
}

}  // namespace ape
