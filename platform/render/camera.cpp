#include "platform/render/camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/game_object.h"

namespace ape {

Camera* Camera::main() {
  Camera* best = nullptr;
  for (Camera* c : findObjectsOfType<Camera>()) {
    if (!c->isActiveAndEnabled()) continue;
    if (best == nullptr || c->depth > best->depth) best = c;
  }
  return best;
}

Mat4 Camera::projectionMatrix(float aspect) const {
  return glm::perspective(fieldOfView * math::kDeg2Rad, aspect > 0 ? aspect : 1.0f, nearClipPlane,
                          farClipPlane);
}

Mat4 Camera::viewMatrix() const {
  // The game's camera looks along its +Z with +X on its right; OpenGL's view space looks
  // along -Z, so flip Z. The flip also turns the game's counter-clockwise front faces
  // clockwise on screen, which the renderer accounts for.
  Mat4 world = glm::translate(Mat4(1.0f), transform().position()) *
               glm::mat4_cast(transform().rotation()) *
               glm::scale(Mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f));
  return glm::inverse(world);
}

}  // namespace ape
