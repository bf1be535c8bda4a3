#pragma once
// Camera: a point of view. The enabled camera of highest depth on an active object draws.

#include "platform/core/behaviour.h"
#include "platform/core/math.h"

namespace ape {

class Camera : public Behaviour {
 public:
  float fieldOfView = 60.0f;   // vertical, degrees
  float depth = 0.0f;          // higher draws
  float nearClipPlane = 0.3f;  // metres
  float farClipPlane = 1000.0f;
  Color backgroundColor{0.19f, 0.3f, 0.47f, 1};  // behind everything when there is no sky

  // The camera that draws: enabled, on an active object, of highest depth (the first
  // created wins a tie); nullptr when there is none.
  static Camera* main();

  // Projection for a viewport of this aspect ratio (width / height).
  Mat4 projectionMatrix(float aspect) const;
  // World to camera space: the camera looks along its +Z with +Y up.
  Mat4 viewMatrix() const;

 protected:
  // Joins the runtime's live list of this type (see platform/core/live_list.h).
  void liveChanged(Runtime& runtime, bool live) final;
};

}  // namespace ape
