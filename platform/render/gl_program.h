#pragma once
// Shader programs of the renderer's passes.

#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>

namespace ape {

// Compiles and links a vertex and a fragment shader; a failure is logged with the
// compiler's message and `what` names the pass.
GLuint linkProgram(const char* vertexSource, const char* fragmentSource, const char* what);

}  // namespace ape
