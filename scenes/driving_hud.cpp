#include "scenes/driving_hud.h"

#include "platform/core/log.h"
#include "platform/device/json_file.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scenes/content.h"
#include "scenes/scene_kit.h"
#include "scenes/theme.h"

namespace ape {
namespace {

using kit::panel;

GameObject* holdControl(const std::string& name, GameObject* parent, Vec2 size, Vec2 anchor,
                        Vec2 offset, const std::string& caption, std::function<void()> down,
                        std::function<void()> up) {
  return kit::holdControl(name, parent, size, anchor, offset, caption, std::move(down),
                          std::move(up), "hudPedal");
}

GameObject* clickControl(const std::string& name, GameObject* parent, Vec2 size, Vec2 anchor,
                         Vec2 offset, const std::string& caption, std::function<void()> click) {
  return kit::button(name, parent, size, anchor, offset, caption, std::move(click), "hudControl");
}

// Pedals along the bottom edge, anchored together at its centre so they keep their places
// beside one another on every aspect ratio (the brake's x is set by the camera from the
// centre); steering buttons at the bottom left.
void pedalsAndSteering(GameObject* hud, VehicleCamera& camera, float bottom) {
  Ref<VehicleCamera> cam = &camera;
  auto hold = [cam](void (VehicleCamera::*f)(float), float on) {
    return std::pair<std::function<void()>, std::function<void()>>{[cam, f, on] {
                                                                     if (cam) ((*cam).*f)(on);
                                                                   },
                                                                   [cam, f] {
                                                                     if (cam) ((*cam).*f)(0.0f);
                                                                   }};
  };
  auto [goDown, goUp] = hold(&VehicleCamera::CarAccelForward, 1.0f);
  holdControl("Accel", hud, {220, 300}, {0.5f, 0}, {800, 190 + bottom}, "GO", goDown, goUp);
  auto [brakeDown, brakeUp] = hold(&VehicleCamera::CarAccelBack, -1.0f);
  camera.backBtn = holdControl("Brake", hud, {200, 220}, {0.5f, 0}, {331, 150 + bottom}, "BRAKE",
                               brakeDown, brakeUp);
  auto [leftDown, leftUp] = hold(&VehicleCamera::CarSteer, -1.0f);
  camera.leftBtn =
      holdControl("Left", hud, {200, 200}, {0, 0}, {150, 150 + bottom}, "<", leftDown, leftUp);
  auto [rightDown, rightUp] = hold(&VehicleCamera::CarSteer, 1.0f);
  camera.rightBtn =
      holdControl("Right", hud, {200, 200}, {0, 0}, {380, 150 + bottom}, ">", rightDown, rightUp);
  auto toggle = [cam](void (VehicleCamera::*f)(bool), bool on) {
    return [cam, f, on] {
      if (cam) ((*cam).*f)(on);
    };
  };
  holdControl("HandBrake", hud, {160, 120}, {0.5f, 0}, {540, 110 + bottom}, "HB",
              toggle(&VehicleCamera::CarHandBrake, true),
              toggle(&VehicleCamera::CarHandBrake, false));
  holdControl("Nitro", hud, {160, 120}, {0.5f, 0}, {540, 250 + bottom}, "N2O",
              toggle(&VehicleCamera::CarShift, true), toggle(&VehicleCamera::CarShift, false));
}

// View, reset and the police siren along the top right.
void viewButtons(GameObject* hud, VehicleCamera& camera, float top) {
  auto run = [cam = Ref<VehicleCamera>(&camera)](void (VehicleCamera::*f)()) {
    return [cam, f] {
      if (cam) ((*cam).*f)();
    };
  };
  clickControl("View", hud, {140, 100}, {1, 1}, {-100, -80 - top}, "VIEW",
               run(&VehicleCamera::CameraSwitch));
  clickControl("Reset", hud, {140, 100}, {1, 1}, {-260, -80 - top}, "RESET",
               run(&VehicleCamera::RestCar));
  GameObject* police = clickControl("Police", hud, {140, 100}, {1, 1}, {-420, -80 - top}, "SIREN",
                                    run(&VehicleCamera::PoliceLightSwitch));
  police->setActive(false);
  camera.policeLightBtn = police;
}

// A text of its own (not stretched) in a box.
Text& readOut(const std::string& name, GameObject* parent, Vec2 size, Vec2 offset,
              const std::string& words, const char* style) {
  GameObject* o = kit::uiElement(name, parent, size, {0.5f, 0.5f}, offset, Color::clear());
  Text& text = o->addComponent<Text>();
  text.text = words;
  Theme::current().applyText(text, style);
  return text;
}

// Read-outs: a tachometer whose needle sweeps only the outer ring (96 to 151 units from the
// centre), clear of the speed with its unit and the gear in its own badge, all within 95 units
// of the centre; a labelled nitro bar below the dial.
void readOuts(GameObject* hud, VehicleCamera& camera, float top) {
  const Theme& theme = Theme::current();
  GameObject* dial = panel("Tachometer", hud, {300, 300}, {0, 1}, {190, -190 - top}, "dial");
  GameObject* needle =
      kit::uiElement("Needle", dial, {12, 55}, {0.5f, 0.5f}, {0, 0}, theme.color("needle"));
  needle->getComponent<RectTransform>()->pivot = {0.5f, -1.75f};  // turns about the centre
  Text& speed = readOut("Speed", dial, {130, 64}, {0, 18}, "", "speed");
  readOut("Unit", dial, {110, 30}, {0, -22}, "km/h", "speedUnit");
  GameObject* badge = panel("GearBadge", dial, {56, 44}, {0.5f, 0.5f}, {0, -64}, "gearBadge");
  Text& gear = readOut("Gear", badge, {56, 44}, {0, 0}, "", "gear");
  GameObject* label =
      kit::uiElement("NitroLabel", hud, {300, 30}, {0, 1}, {190, -364 - top}, Color::clear());
  Text& labelText = label->addComponent<Text>();
  labelText.text = "NITRO";
  theme.applyText(labelText, "nitroLabel");
  GameObject* barBack = panel("NitroBack", hud, {300, 24}, {0, 1}, {190, -394 - top}, "nitroBack");
  GameObject* bar =
      kit::uiElement("NitroBar", barBack, {300, 24}, {0, 0.5f}, {0, 0}, theme.color("nitro"));
  bar->getComponent<RectTransform>()->pivot = {0, 0.5f};
  camera.CarUI = {needle->getComponent<Image>(), bar->getComponent<Image>(), &speed, &gear};
}

}  // namespace

// Answers true only for the exact string "Top"; an unreadable file, a missing key or a value of
// another type all mean the bottom edge.
bool hudBannerAtTop() {
  nlohmann::json root;
  // A result that tests true is an error, not success.
  if (readJsonObject(Content::file("ads.json"), root)) return false;
  const nlohmann::json* ids = root.contains("adIds") ? &root["adIds"] : nullptr;
  // The const operator[] used below requires the key to exist, so object type and key are checked
  // first.
  if (ids == nullptr || !ids->is_object() || !ids->contains("bannerPosition")) return false;
  const nlohmann::json& position = (*ids)["bannerPosition"];
  // The type test comes first because get would throw on a value that is not a string.
  return position.is_string() && position.get<std::string>() == "Top";
}

GameObject* buildDrivingHud(VehicleCamera& camera) {
  GameObject* hud = kit::makeCanvas("HUD");
  if (auto error = loadChaseTuning(Content::file("camera.json"), camera.heightLag)) {
    Log::warn("camera tuning: ", error->text());
  }
  // The house banner covers a strip along its edge: the controls on that edge sit above
  // (or below) it.
  float bottom = 0, top = 0;
  (hudBannerAtTop() ? top : bottom) = Theme::current().spacing("bannerClearance");
  pedalsAndSteering(hud, camera, bottom);
  viewButtons(hud, camera, top);
  readOuts(hud, camera, top);
  return hud;
}

}  // namespace ape
