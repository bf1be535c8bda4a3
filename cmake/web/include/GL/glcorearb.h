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
