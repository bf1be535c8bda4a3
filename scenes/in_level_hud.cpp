#include "scenes/in_level_hud.h"

#include <string>

#include "mission/task_timer_label.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/position_tween.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scenes/scene_kit.h"
#include "scenes/theme.h"

namespace ape {
namespace {

using kit::caption;
using kit::panel;

// A bar's fill inside its back, cut from the left by its fill amount.
Ref<Image> fill(GameObject* back, Vec2 size, const char* color) {
  GameObject* o =
      kit::uiElement("Fill", back, size, {0.5f, 0.5f}, {0, 0}, Theme::current().color(color));
  Image* image = o->getComponent<Image>();
  image->fillMethod = Image::FillMethod::Horizontal;
  return image;
}

// A dark strip behind the clock, the objective and the health keeps white text readable over a
// bright sky or the white fog of mode 3.
void topBar(InLevelHud& hud) {
  GameObject* c = hud.canvas;
  panel("TopStrip", c, {900, 200}, {0.5f, 1}, {0, -105}, "topStrip");
  hud.time = &caption(c, "TimeText", {460, 80}, {0.5f, 1}, {0, -55}, "", "clock");
  hud.objective = &caption(c, "ObjectiveText", {1200, 60}, {0.5f, 1}, {0, -120}, "", "objective");
  GameObject* health = panel("Health", c, {380, 46}, {0.5f, 1}, {60, -175}, "hudBox");
  hud.healthBar = fill(health, {370, 36}, "health");
  hud.health =
      &caption(health, "HealthText", {380, 46}, {0.5f, 0.5f}, {0, 0}, "100 %", "healthValue");
  caption(health, "HealthTitle", {200, 40}, {0, 0.5f}, {-90, 0}, "HEALTH", "healthTitle");
}

// The paint bar hangs under the top strip, clear of the truck and the pedals.
void paintBar(InLevelHud& hud) {
  hud.paintBar = panel("PaintBar", hud.canvas, {600, 44}, {0.5f, 1}, {0, -250}, "paintBack");
  hud.paintFill = fill(hud.paintBar, {590, 34}, "paint");
  hud.paintFill->setFillAmount(0);
  caption(hud.paintBar, "Title", {600, 46}, {0.5f, 0.5f}, {0, -46}, "Stay inside the ring",
          "paintTitle");
  hud.paintBar->setActive(false);
}

// A hidden banner over the middle of the road, its word in white on its colour.
GameObject* banner(GameObject* canvas, const char* name, const char* style, const char* words) {
  kit::TextPanel b =
      kit::styledPanel(name, canvas, {700, 140}, {0.5f, 0.5f}, {0, 250}, style, words);
  Theme::current().applyText(*b.title, "bannerTitle");
  b.panel->setActive(false);
  return b.panel;
}

// The task timer sits under the health bar and the captain's dialogue below it, so the two
// never overlap when a task starts with a hold; the crash and time-out banners over both.
void taskPanels(InLevelHud& hud) {
  GameObject* c = hud.canvas;
  kit::TextPanel timer = kit::styledPanel("TaskTimerPanel", c, {520, 180}, {0.5f, 0.5f}, {0, 240},
                                          "taskTimer", "Task in progress");
  timer.panel->setActive(false);
  hud.timerPanel = timer.panel;
  hud.timerLabel = &timer.panel->addComponent<TaskTimerLabel>();
  hud.timerLabel->label = timer.body;

  kit::TextPanel dialogue = kit::styledPanel("TaskDescriptionPanel", c, {900, 300}, {0, 0.5f},
                                             {-500, -40}, "dialogue", "Captain");
  auto& slide = dialogue.panel->addComponent<PositionTween>();
  slide.from = {-500, -40, 0};
  slide.to = {480, -40, 0};
  slide.duration = 0.4f;
  Theme::current().applyText(*dialogue.body, "dialogueBody");
  hud.dialogueSlide = &slide;
  hud.dialogue = dialogue.body;

  hud.crashed = banner(c, "CrashedImg", "crashed", "CRASHED");
  hud.timeOut = banner(c, "TimeOutImg", "timeOut", "TIME OUT");
}

// A kidnapping level's counter, with the one caught last by name under it
// (CiviliansEnableDisable.humans): one entry per civilian a level can have, matched by the
// civilian's object name.
void civilianCounter(InLevelHud& hud, std::size_t mostCivilians) {
  hud.civilianPanel =
      panel("CivilianCountPanel", hud.canvas, {300, 110}, {0, 1}, {190, -510}, "hudBox");
  caption(hud.civilianPanel, "Title", {300, 40}, {0.5f, 1}, {0, -22}, "HUMANS TO CATCH",
          "civiliansTitle");
  hud.civilians = &caption(hud.civilianPanel, "RequiredCivilians", {300, 70}, {0.5f, 0}, {0, 35},
                           "", "civiliansCount");
  hud.civilianPanel->setActive(false);
  // Each entry carries its own box, so nothing shows under the counter before a catch.
  GameObject* caught = kit::uiElement("Caught", hud.civilianPanel, {300, 50}, {0.5f, 0}, {0, -30},
                                      Color{0, 0, 0, 0});
  for (std::size_t k = 1; k <= mostCivilians; ++k) {
    GameObject* entry = kit::hidden("Civilian" + std::to_string(k), caught);
    entry->addComponent<RectTransform>().stretch();
    Theme::current().applyPanel(entry->addComponent<Image>(), "hudBox");
    kit::text(entry, "Caught: civilian " + std::to_string(k), "caught");
    hud.caughtEntries.push_back(entry);
  }
}

void captureFill(InLevelHud& hud) {
  GameObject* capture =
      panel("CaptureFill", hud.canvas, {1920, 1080}, {0.5f, 0.5f}, {0, 0}, "capture");
  hud.captureFill = capture->getComponent<Image>();
  hud.captureFill->fillMethod = Image::FillMethod::Vertical;
  hud.captureFill->setFillAmount(0);
  capture->setActive(false);
}

}  // namespace

InLevelHud buildInLevelHud(GameObject* parent, std::size_t mostCivilians) {
  InLevelHud hud;
  hud.canvas = kit::makeCanvas("InLevelUI");
  hud.canvas->transform().setParent(&parent->transform());
  hud.canvas->getComponent<Canvas>()->sortingOrder = 1;
  topBar(hud);
  paintBar(hud);
  taskPanels(hud);
  civilianCounter(hud, mostCivilians);
  captureFill(hud);
  return hud;
}

}  // namespace ape
