#pragma once
// Material: how a surface looks. Materials are shared assets: renderers, the sky and the
// scene data hold them by MaterialRef, so changing one changes every user.

#include <memory>
#include <string>

#include "platform/core/math.h"

namespace ape {

struct Material {
  std::string name;
  Color color = Color::white();
  std::string texture;  // procedural texture name; empty for a plain colour
  // Opaque surfaces are drawn from the front only: the faces turned away from the camera
  // of a closed mesh are hidden anyway, and a software rasteriser spends a fifth of the
  // frame on them. A mesh that is a single sheet seen from both sides says so here.
  bool doubleSided = false;
  // A surface most of which lies under others, such as the ground beneath the streets: it
  // is drawn after the other opaque meshes, so the depth test turns away the parts they
  // cover before any of it is shaded.
  bool underlay = false;
  // A surface that lies on another, such as a window a few centimetres off its wall,
  // casts no shadow of its own worth drawing into the sun's shadow map.
  bool castsShadows = true;
  // Sky materials: the colours of the vertical gradient, zenith and horizon.
  Color skyTop{0.35f, 0.55f, 0.9f, 1};
  Color skyHorizon{0.8f, 0.87f, 0.95f, 1};
};

using MaterialRef = std::shared_ptr<Material>;

inline MaterialRef makeMaterial(std::string name, Color color = Color::white()) {
  auto m = std::make_shared<Material>();
  m->name = std::move(name);
  m->color = color;
  return m;
}

}  // namespace ape
