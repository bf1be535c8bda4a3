/*
 * Builds the driving controls and read-outs and ties them to the camera in both directions. Hold
 * controls send a driving value on press and a neutral one on release, click controls trigger a
 * single action, and the buttons, needle, bar and texts that the camera works with are stored in
 * its fields. The banner's edge is settled before the controls are made, because their offsets
 * include it. The callbacks hold a reference to the camera and test it, so a press after the
 * camera is gone does nothing.
 */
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

namespace ape {
namespace {

using kit::uiElement;

// Added on one edge only. With the banner at the bottom, GO moves from y 190 to 340 and VIEW stays
// at -80; with it at the top, GO stays at 190 and VIEW moves to -230.
constexpr float kBannerClearance = kHudBannerClearance;

GameObject* element(const std::string& name, GameObject* parent, Vec2 size, Vec2 anchor,
                    Vec2 offset, Color color) {
  return uiElement(name, parent, size, anchor, offset, color);
}

// The two handlers belong together: whatever down switches on, up has to switch off.
GameObject* holdControl(const std::string& name, GameObject* parent, Vec2 size, Vec2 anchor,
                        Vec2 offset, const std::string& caption, std::function<void()> down,
                        std::function<void()> up) {
  return kit::holdButton(name, parent, size, anchor, offset, caption, std::move(down),
                         std::move(up), kHudControl);
}

GameObject* clickControl(const std::string& name, GameObject* parent, Vec2 size, Vec2 anchor,
                         Vec2 offset, const std::string& caption, std::function<void()> click) {
  return kit::hudButton(name, parent, size, anchor, offset, caption, std::move(click), kHudControl);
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
  Ref<VehicleCamera> cam = &camera;
  GameObject* hud = kit::makeCanvas("HUD");
  // A tuning error is only logged; the HUD is built either way.
  if (auto error = loadChaseTuning(Content::file("camera.json"), camera.heightLag)) {
    Log::warn("camera tuning: ", error->text());
  }

  // The house banner covers a 140-unit strip along its edge: the controls on that edge
  // sit above (or below) it.
  float bottom = 0, top = 0;
  (hudBannerAtTop() ? top : bottom) = kBannerClearance;

  // Pedals along the bottom edge, anchored together at its centre so they keep their
  // places beside one another on every aspect ratio (the brake's x is set by the camera
  // from the centre); steering buttons at the bottom left.
  holdControl(
      "Accel", hud, {220, 300}, {0.5f, 0}, {800, 190 + bottom}, "GO",
      [cam] {
        if (cam) cam->CarAccelForward(1.0f);
      },
      [cam] {
        // The release must send zero, since lifting the finger produces no other call from this
        // control.
        if (cam) cam->CarAccelForward(0.0f);
      });
  GameObject* brake = holdControl(
      "Brake", hud, {200, 220}, {0.5f, 0}, {331, 150 + bottom}, "BRAKE",
      [cam] {
        // Reverse is a negative amount, where the forward pedal sends a positive one.
        if (cam) cam->CarAccelBack(-1.0f);
      },
      [cam] {
        if (cam) cam->CarAccelBack(0.0f);
      });
  GameObject* left = holdControl(
      "Left", hud, {200, 200}, {0, 0}, {150, 150 + bottom}, "<",
      [cam] {
        if (cam) cam->CarSteer(-1.0f);
      },
      [cam] {
        if (cam) cam->CarSteer(0.0f);
      });
  GameObject* right = holdControl(
      "Right", hud, {200, 200}, {0, 0}, {380, 150 + bottom}, ">",
      [cam] {
        if (cam) cam->CarSteer(1.0f);
      },
      [cam] {
        if (cam) cam->CarSteer(0.0f);
      });
  holdControl(
      "HandBrake", hud, {160, 120}, {0.5f, 0}, {540, 110 + bottom}, "HB",
      [cam] {
        if (cam) cam->CarHandBrake(true);
      },
      [cam] {
        if (cam) cam->CarHandBrake(false);
      });
  // Same x as the hand brake and 140 units higher; at a height of 120 that leaves a gap of 20.
  holdControl(
      "Nitro", hud, {160, 120}, {0.5f, 0}, {540, 250 + bottom}, "N2O",
      [cam] {
        if (cam) cam->CarShift(true);
      },
      [cam] {
        if (cam) cam->CarShift(false);
      });
  // Anchored to the top right corner, so offsets are negative and top is subtracted. The buttons
  // stand 160 units apart and are 140 wide, which leaves gaps of 20.
  clickControl("View", hud, {140, 100}, {1, 1}, {-100, -80 - top}, "VIEW", [cam] {
    if (cam) cam->CameraSwitch();
  });
  clickControl("Reset", hud, {140, 100}, {1, 1}, {-260, -80 - top}, "RESET", [cam] {
    if (cam) cam->RestCar();
  });
  GameObject* police =
      clickControl("Police", hud, {140, 100}, {1, 1}, {-420, -80 - top}, "SIREN", [cam] {
        if (cam) cam->PoliceLightSwitch();
      });
  // Starts hidden, and nothing in this builder shows it; the camera gets the reference.
  police->setActive(false);
  camera.policeLightBtn = police;
  camera.leftBtn = left;
  camera.rightBtn = right;
  camera.backBtn = brake;

  // Read-outs: a tachometer whose needle sweeps only the outer ring (96 to 151 units from
  // the centre), clear of the speed with its unit and the gear in its own badge, all
  // within 95 units of the centre; a labelled nitro bar below the dial.
  GameObject* dial =
      element("Tachometer", hud, {300, 300}, {0, 1}, {190, -190 - top}, Color{0, 0, 0, 0.45f});
  GameObject* needle =
      element("Needle", dial, {12, 55}, {0.5f, 0.5f}, {0, 0}, Color{1, 0.3f, 0.1f, 1});
  // The pivot lies 1.75 x 55 = 96.25 units below the needle's lower end, so the needle spans 96.25
  // to 151.25 units from the dial's centre.
  needle->getComponent<RectTransform>()->pivot = {0.5f, -1.75f};  // turns about the centre
  // The clear colour leaves only the text visible, and a fully transparent image takes no presses.
  // The speed and gear texts stay empty here and are reached through CarUI.
  GameObject* speed = element("Speed", dial, {130, 64}, {0.5f, 0.5f}, {0, 18}, Color::clear());
  Text& speedText = speed->addComponent<Text>();
  speedText.fontSize = 56;
  GameObject* unit = element("Unit", dial, {110, 30}, {0.5f, 0.5f}, {0, -22}, Color::clear());
  Text& unitText = unit->addComponent<Text>();
  unitText.text = "km/h";
  unitText.fontSize = 26;
  GameObject* badge =
      element("GearBadge", dial, {56, 44}, {0.5f, 0.5f}, {0, -64}, Color{0.1f, 0.1f, 0.12f, 0.9f});
  // A child of the badge, so it is drawn over the badge's dark box.
  GameObject* gear = element("Gear", badge, {56, 44}, {0.5f, 0.5f}, {0, 0}, Color::clear());
  Text& gearText = gear->addComponent<Text>();
  gearText.fontSize = 36;
  GameObject* label =
      element("NitroLabel", hud, {300, 30}, {0, 1}, {190, -364 - top}, Color::clear());
  Text& labelText = label->addComponent<Text>();
  labelText.text = "NITRO";
  labelText.fontSize = 24;
  GameObject* barBack =
      element("NitroBack", hud, {300, 24}, {0, 1}, {190, -394 - top}, Color{0, 0, 0, 0.45f});
  GameObject* bar =
      element("NitroBar", barBack, {300, 24}, {0, 0.5f}, {0, 0}, Color{0.2f, 0.7f, 1, 0.9f});
  // Pivot and anchor are both at the left edge, so the bar starts flush with its background and a
  // change of width or scale works rightwards.
  bar->getComponent<RectTransform>()->pivot = {0, 0.5f};
  // The order must match the fields of CarUI: needle, nitro bar, speed, gear. Swapping the two
  // images or the two texts would still compile.
  camera.CarUI = {needle->getComponent<Image>(), bar->getComponent<Image>(), &speedText, &gearText};
  return hud;
}

}  // namespace ape
