#include "platform/render/camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/game_object.h"
#include "platform/core/live_list.h"

namespace ape {

Camera* Camera::main() {
  Runtime* runtime = Runtime::currentOrNull();
  if (runtime == nullptr) return nullptr;
  Camera* best = nullptr;
  // The list is in enabling order; a tie goes to the camera created first.
  LiveList<Camera>::of(*runtime).forEach([&](Camera& c) {
    if (best == nullptr || c.depth > best->depth ||
        (c.depth == best->depth && c.gameObject().instanceId() < best->gameObject().instanceId())) {
      best = &c;
    }
  });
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

void Camera::liveChanged(Runtime& runtime, bool live) {
  LiveList<Camera>::track(runtime, *this, live);
}

}  // namespace ape
