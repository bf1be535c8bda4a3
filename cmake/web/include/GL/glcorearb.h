/* The renderer's OpenGL header, for the web build: WebGL 2 is OpenGL ES 3.0, whose header
   holds every function and constant the renderer uses but one. */
#pragma once
#include <GLES3/gl3.h>

/* glDrawBuffer (desktop only) chooses one colour buffer of a framebuffer; ES says the same
   with a list of one. The renderer uses it to draw no colour (GL_NONE) into a depth target,
   and GL_BACK for the default framebuffer. */
static inline void glDrawBuffer(GLenum buffer) {
  glDrawBuffers(1, &buffer);
}

/* GPU timer queries are desktop GL (WebGL has them only as an extension most browsers
   withhold); the web loop turns the renderer's GPU timing off, so these only let the frame
   timer compile. They read a query's result as ES can, 32 bits wide. */
#define GL_TIME_ELAPSED 0x88BF
static inline void glGetQueryObjectiv(GLuint id, GLenum pname, GLint* params) {
  GLuint value = 0;
  glGetQueryObjectuiv(id, pname, &value);
  *params = (GLint)value;
}
static inline void glGetQueryObjectui64v(GLuint id, GLenum pname, GLuint64* params) {
  GLuint value = 0;
  glGetQueryObjectuiv(id, pname, &value);
  *params = value;
}
