#include "platform/render/gl_program.h"

#include <string>
#include <string_view>

#include "platform/core/log.h"

namespace ape {
namespace {

#ifdef __EMSCRIPTEN__
// WebGL 2 speaks GLSL ES 3.00. The shaders are written in the subset both languages share,
// so only their first line differs: the version, and the precisions ES wants declared
// (floats in fragment shaders, shadow samplers everywhere).
std::string forThisGl(const char* source) {
  constexpr std::string_view kDesktop = "#version 330 core\n";
  std::string_view text(source);
  if (text.substr(0, kDesktop.size()) != kDesktop) return std::string(text);
  return std::string(
             "#version 300 es\n"
             "precision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n") +
         std::string(text.substr(kDesktop.size()));
}
#else
// The desktop's OpenGL 3.3 core takes the shaders as they are written.
std::string forThisGl(const char* source) {
  return source;
}
#endif

GLuint compile(GLenum type, const char* source, const char* what) {
  GLuint s = glCreateShader(type);
  std::string text = forThisGl(source);
  const char* glsl = text.c_str();
  glShaderSource(s, 1, &glsl, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (ok == 0) {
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
  // Detached, the shader objects go at once with their source and compiled form; attached,
  // glDeleteShader only marks them and the program keeps both alive (megabytes apiece on a
  // software rasteriser).
  glDetachShader(p, vs);
  glDetachShader(p, fs);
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
