/*
 * Turns the objects listed in the level's intro.json into a hidden intro panel and hands them to
 * the Task_1 that plays it. Each entry is built by its kind and filed under that kind, and the
 * task's fields are then filled by looking the kinds up. The skip button and the captions go on a
 * canvas below the same panel, so the whole intro is shown or hidden as one. The manager's sky
 * list must be filled before this runs.
 */
#include "scenes/gameplay_intro.h"

#include <map>
#include <string>

#include "actors/level_characters.h"
#include "menu/ui_controller.h"
#include "mission/guidance_tuning.h"
#include "mission/intro_captions.h"
#include "mission/level_manager.h"
#include "mission/task_1.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/render/skybox.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scenes/content.h"
#include "scenes/level_objects.h"
#include "scenes/scene_kit.h"
#include "scenes/shared_shapes.h"

namespace ape {
namespace {

using kit::makeShape;

// A yellow cab: body, dark glass cabin, roof sign and four wheels.
GameObject* taxi(const LevelObjectData& d, GameObject* parent) {
  GameObject* o = kit::makeObject(d.kind, parent, d.at, {0, d.yaw, 0});
  // The parts are stacked: the body reaches height 1.075, the cabin runs from 1.07 to 1.67 and the
  // sign stands on it from 1.67. Changing one height means moving the parts above it.
  makeShape("Body", o, SharedShapes::box({1.8f, 0.75f, 4.3f}), Color{1, 0.8f, 0.05f, 1},
            {0, 0.7f, 0});
  makeShape("Cabin", o, SharedShapes::box({1.6f, 0.6f, 2.2f}), Color{0.15f, 0.2f, 0.28f, 1},
            {0, 1.37f, -0.2f});
  makeShape("Sign", o, SharedShapes::box({0.7f, 0.22f, 0.3f}), Color{0.95f, 0.95f, 0.9f, 1},
            {0, 1.78f, -0.2f});
  // The wheel centres are one radius, 0.34, above the ground, so the cab stands on the height
  // given in the data.
  for (float z : {1.35f, -1.35f}) {
    for (float x : {0.85f, -0.85f})
      makeShape("Wheel", o, SharedShapes::cylinder(0.34f, 0.28f, 16), Color{0.06f, 0.06f, 0.06f, 1},
                {x, 0.34f, z}, {0, 0, 90});
  }
  // The second taxi starts hidden while the first is left visible, so the two are not both on show
  // when the intro opens.
  if (d.kind == "secondTaxi") o->setActive(false);
  return o;
}

// One object of intro.json; null for a kind the intro does not know.
GameObject* shot(const LevelObjectData& d, GameObject* panel, const MaterialRef& sky,
                 LevelCharacters& characters) {
  // Cameras and taxis are recognised by how the kind ends, so "startCamera" and "lastCamera" both
  // land here. The full kind becomes the object's name.
  if (d.kind.ends_with("Camera")) {
    GameObject* o = cutInCameraObject(d.kind, panel, d);
    o->getComponent<Camera>()->depth = 6;
    if (sky) o->addComponent<Skybox>().material = sky;
    return o;
  }
  if (d.kind == "customer") {
    // A skinned civilian in its idle; the intro makes the character call and walk away.
    GameObject* o = characters.standing("civilian", 0, d.at, panel);
    o->setName("Customer");
    o->transform().setEulerAngles({0, d.yaw, 0});
    return o;
  }
  if (d.kind.ends_with("Taxi")) return taxi(d, panel);
  if (d.kind == "endPoint") {
    // The hidden parent carries the position from the data and the figure stands at its origin, so
    // showing or moving the parent takes the figure along.
    GameObject* o = kit::hidden("Femeale_EndPoint", panel);
    o->transform().setPosition(d.at);
    characters.standing("civilian", 0, Vec3(0), o)->setName("Figure");
    return o;
  }
  return nullptr;
}

// The intro's subtitles, low in the middle, clear of the house banner's strip.
void introCaptions(GameObject* canvas) {
  GuidanceTuning tuning;
  // A bad guidance file costs the captions, not the intro: the fault is logged as a warning and
  // the caption objects are built all the same.
  if (auto error = loadGuidanceTuning(Content::file("guidance.json"), tuning)) {
    Log::warn(error->text(), "; the intro shows no captions");
  }
  GameObject* o = kit::uiElement("Captions", canvas, {0, 0}, {0, 0}, {0, 0}, Color::clear());
  // Created with no size and then stretched, so the caption box is anchored to the bottom of the
  // whole canvas.
  o->getComponent<RectTransform>()->stretch();
  IntroCaptions& captions = o->addComponent<IntroCaptions>();
  GameObject* box = kit::panel("CaptionBox", o, {1400, 90}, {0.5f, 0}, {0, 230}, "caption");
  captions.caption = &kit::text(box, "", "introCaption", "Caption");
  captions.box = box;
  captions.lines = tuning.introCaptions;
}

// Top right, clear of the advert banner and the captions along the bottom.
GameObject* skipButton(GameObject* introPanel, Task_1& intro) {
  GameObject* canvas = kit::makeCanvas("IntroUI");
  // Hung below the intro panel, so the button and captions vanish with it.
  canvas->transform().setParent(&introPanel->transform());
  canvas->getComponent<Canvas>()->sortingOrder = 2;
  GameObject* skip = kit::button("SkipBtn", canvas, {240, 100}, {1, 1}, {-160, -90}, "SKIP",
                                 kit::call(&intro, [](Task_1& t) { t.Skip_Button(); }), "hud");
  // Starts hidden; the intro task receives it as SkipBtn.
  skip->setActive(false);
  introCaptions(canvas);
  return skip;
}

}  // namespace

void buildGamePlayIntro(Task_1& intro, const std::filesystem::path& levelFolder,
                        const LevelManager& manager, LevelCharacters& characters,
                        GameObject* gamePlay) {
  GameObject* introPanel = kit::hidden("IntroPanel");
  IntroData introData;
  // A file that fails to load is logged and the build goes on. Kinds that are absent then leave
  // null in the matching fields of the task.
  if (auto e = loadIntro(levelFolder / "intro.json", introData)) Log::error(e->text());
  // The intro's cameras draw the mode's sky, as the driving camera does.
  MaterialRef sky;
  // Mission modes count from 1 and the sky list from 0, so mode 2 takes skyList[1]. A mode of 0,
  // or one past the end of the list, leaves the sky null and the cameras get no Skybox.
  int skyIndex = UIController::SelectedMissionMode - 1;
  if (skyIndex >= 0 && skyIndex < static_cast<int>(manager.skyList.size()))
    sky = manager.skyList[static_cast<std::size_t>(skyIndex)];
  std::map<std::string, GameObject*> shots;
  for (const LevelObjectData& d : introData.objects) {
    // Unknown kinds give null and are skipped. If a kind is listed twice, both objects are built
    // but the later one takes the entry, and so is the one the task gets.
    if (GameObject* o = shot(d, introPanel, sky, characters)) shots[d.kind] = o;
  }
  // Looks a kind up without adding it, as shots[kind] would, and gives null when the file has no
  // such object.
  auto find = [&shots](const char* kind) -> GameObject* {
    auto it = shots.find(kind);
    return it != shots.end() ? it->second : nullptr;
  };
  // Switched on inside a hidden panel, so this is the view the intro starts with once the panel is
  // shown.
  if (GameObject* first = find("startCamera")) first->setActive(true);
  GameObject* ambience = GameObject::create("Camera", introPanel);
  auto& ambientSource = ambience->addComponent<AudioSource>();
  ambientSource.clip = Content::clip("horn");
  // The horn's source is left disabled here, so building the intro makes no sound.
  ambientSource.setEnabled(false);
  GameObject* skip = skipButton(introPanel, intro);
  intro.Camera_Start = find("startCamera");
  intro.Camera2 = find("secondCamera");
  intro.Camera3 = find("thirdCamera");
  intro.cameralast = find("lastCamera");
  // The task wants the transform, not the object, so a missing customer has to be checked for
  // before it is reached through.
  if (GameObject* customer = find("customer")) intro.customer = &customer->transform();
  intro.Taxi1 = find("firstTaxi");
  intro.Taxi2 = find("secondTaxi");
  intro.Femeale_EndPoint = find("endPoint");
  intro.Animation_Panel = introPanel;
  intro.SkipBtn = skip;
  intro.GamePlay_Panel = gamePlay;
}

}  // namespace ape
