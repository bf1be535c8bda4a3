// The driving HUD's layout on the canvas: the pedal cluster keeps its shape on every
// aspect ratio and stays clear of the house banner's strip.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/core/game_object.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "scenes/driving_hud.h"
#include "tests/support/test_world.h"
#include "vehicle/vehicle_camera.h"

namespace ape::test {
namespace {

TEST(DrivingHudTest, ThePedalClusterStaysTogetherAndClearOfTheBannerOnEveryAspectRatio) {
  TestWorld world;
  GameObject* camObject = GameObject::create("Main Camera");
  VehicleCamera& driver = camObject->addComponent<VehicleCamera>();
  // The camera is assigned before the HUD is built from the driver.
  driver.myCam = &camObject->addComponent<Camera>();
  buildDrivingHud(driver);
  world.frame();
  const char* pedals[] = {"Accel", "Brake", "HandBrake", "Nitro"};
  std::map<std::string, Vec2> reference;  // offsets from the accelerator at 16:9
  struct Size {
    int width, height;
  };
  // 1920 x 1080 has to come first, because that pass fills the reference offsets which the other
  // sizes are compared with.
  for (Size size :
       {Size{1920, 1080}, Size{1440, 1080}, Size{2340, 1080}, Size{2560, 1080}, Size{1024, 768}}) {
    // No frame runs between this and the reads below, so the rects must follow the new size at
    // once.
    Canvas::setScreenSize(size.width, size.height);
    Vec2 canvas = Canvas::logicalSize();
    std::string at = std::to_string(size.width) + "x" + std::to_string(size.height);
    UiRect accel = GameObject::find("Accel")->getComponent<RectTransform>()->rect();
    std::vector<UiRect> rects;
    for (const char* name : pedals) {
      GameObject* o = GameObject::find(name);
      ASSERT_NE(o, nullptr) << name;
      UiRect r = o->getComponent<RectTransform>()->rect();
      rects.push_back(r);
      // Subtracting the centres cancels the cluster's position, which may shift with the canvas
      // width, and leaves only its shape.
      Vec2 offset = r.center() - accel.center();
      if (size.width == 1920) {
        reference[name] = offset;
      } else {
        EXPECT_NEAR(offset.x, reference[name].x, 0.01f) << name << " at " << at;
        EXPECT_NEAR(offset.y, reference[name].y, 0.01f) << name << " at " << at;
      }
      EXPECT_GE(r.x, 0.0f) << name << " on screen at " << at;
      // Bounds are in logical units, not pixels: 1024 x 768 is a canvas of 1920 x 1440.
      EXPECT_LE(r.x + r.width, canvas.x) << name << " on screen at " << at;
      EXPECT_GE(r.y, 140.0f) << name << " above the banner's strip at " << at;
    }
    for (std::size_t i = 0; i < rects.size(); ++i) {
      // Starting at i + 1 visits each of the six pairs once and never compares a pedal with
      // itself.
      for (std::size_t j = i + 1; j < rects.size(); ++j) {
        const UiRect &a = rects[i], &b = rects[j];
        // The comparisons are strict, so boxes that merely share an edge do not overlap.
        bool overlap = a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
                       b.y < a.y + a.height;
        EXPECT_FALSE(overlap) << pedals[i] << " and " << pedals[j] << " at " << at;
      }
    }
  }
  // The size is static, so it is put back for the tests that follow.
  Canvas::setScreenSize(1920, 1080);
}

}  // namespace
}  // namespace ape::test
