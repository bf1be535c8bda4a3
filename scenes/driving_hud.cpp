#include "scenes/driving_hud.h"

#include "platform/core/log.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scenes/content.h"
#include "scenes/scene_kit.h"

namespace ape {
namespace {

using kit::uiElement;

GameObject* element(const std::string& name, GameObject* parent, Vec2 size, Vec2 anchor,
                    Vec2 offset, Color color) {
  return uiElement(name, parent, size, anchor, offset, color);
}

GameObject* holdControl(const std::string& name, GameObject* parent, Vec2 size, Vec2 anchor,
                        Vec2 offset, const std::string& caption, std::function<void()> down,
                        std::function<void()> up) {
  return kit::holdButton(name, parent, size, anchor, offset, caption, std::move(down),
                         std::move(up));
}

GameObject* clickControl(const std::string& name, GameObject* parent, Vec2 size, Vec2 anchor,
                         Vec2 offset, const std::string& caption, std::function<void()> click) {
  return kit::hudButton(name, parent, size, anchor, offset, caption, std::move(click));
}

}  // namespace

GameObject* buildDrivingHud(VehicleCamera& camera) {
  Ref<VehicleCamera> cam = &camera;
  GameObject* hud = kit::makeCanvas("HUD");
  if (auto error = loadChaseTuning(Content::file("camera.json"), camera.heightLag)) {
    Log::warn("camera tuning: ", error->text());
  }

  // Pedals and steering along the bottom edge.
  holdControl(
      "Accel", hud, {220, 300}, {1, 0}, {-160, 190}, "GO",
      [cam] {
        if (cam) cam->CarAccelForward(1.0f);
      },
      [cam] {
        if (cam) cam->CarAccelForward(0.0f);
      });
  GameObject* brake = holdControl(
      "Brake", hud, {200, 220}, {0.5f, 0}, {331, 150}, "BRAKE",
      [cam] {
        if (cam) cam->CarAccelBack(-1.0f);
      },
      [cam] {
        if (cam) cam->CarAccelBack(0.0f);
      });
  GameObject* left = holdControl(
      "Left", hud, {200, 200}, {0, 0}, {150, 150}, "<",
      [cam] {
        if (cam) cam->CarSteer(-1.0f);
      },
      [cam] {
        if (cam) cam->CarSteer(0.0f);
      });
  GameObject* right = holdControl(
      "Right", hud, {200, 200}, {0, 0}, {380, 150}, ">",
      [cam] {
        if (cam) cam->CarSteer(1.0f);
      },
      [cam] {
        if (cam) cam->CarSteer(0.0f);
      });
  holdControl(
      "HandBrake", hud, {160, 120}, {1, 0}, {-420, 110}, "HB",
      [cam] {
        if (cam) cam->CarHandBrake(true);
      },
      [cam] {
        if (cam) cam->CarHandBrake(false);
      });
  holdControl(
      "Nitro", hud, {160, 120}, {1, 0}, {-420, 250}, "N2O",
      [cam] {
        if (cam) cam->CarShift(true);
      },
      [cam] {
        if (cam) cam->CarShift(false);
      });
  clickControl("View", hud, {140, 100}, {1, 1}, {-100, -80}, "VIEW", [cam] {
    if (cam) cam->CameraSwitch();
  });
  clickControl("Reset", hud, {140, 100}, {1, 1}, {-260, -80}, "RESET", [cam] {
    if (cam) cam->RestCar();
  });
  camera.leftBtn = left;
  camera.rightBtn = right;
  camera.backBtn = brake;

  // Read-outs: speed and gear over a tachometer, the nitro bar below it.
  GameObject* dial =
      element("Tachometer", hud, {300, 300}, {0, 1}, {190, -190}, Color{0, 0, 0, 0.45f});
  GameObject* needle =
      element("Needle", dial, {12, 130}, {0.5f, 0.5f}, {0, 0}, Color{1, 0.3f, 0.1f, 1});
  needle->getComponent<RectTransform>()->pivot = {0.5f, 0.0f};
  GameObject* speed = element("Speed", dial, {240, 90}, {0.5f, 0.5f}, {0, -50}, Color::clear());
  Text& speedText = speed->addComponent<Text>();
  speedText.fontSize = 64;
  GameObject* gear = element("Gear", dial, {120, 70}, {0.5f, 0.5f}, {0, 60}, Color::clear());
  Text& gearText = gear->addComponent<Text>();
  gearText.fontSize = 52;
  GameObject* barBack =
      element("NitroBack", hud, {300, 24}, {0, 1}, {190, -360}, Color{0, 0, 0, 0.45f});
  GameObject* bar =
      element("NitroBar", barBack, {300, 24}, {0, 0.5f}, {0, 0}, Color{0.2f, 0.7f, 1, 0.9f});
  bar->getComponent<RectTransform>()->pivot = {0, 0.5f};
  camera.CarUI = {needle->getComponent<Image>(), bar->getComponent<Image>(), &speedText, &gearText};
  return hud;
}

}  // namespace ape
