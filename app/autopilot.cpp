#include "app/autopilot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "menu/ui_controller.h"
#include "mission/level.h"
#include "mission/level_complete_ui.h"
#include "mission/level_manager.h"
#include "mission/player_controller.h"
#include "mission/ui_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/device/device.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_pointer.h"
#include "scenes/content.h"
#include "vehicle/vehicle_control.h"

namespace ape {
namespace {

constexpr const char* kControlPaths[] = {"HUD/Accel", "HUD/Brake", "HUD/Left", "HUD/Right",
                                         "HUD/HandBrake"};
constexpr int kFirstFinger = 110;  // pointer ids of the held controls: one finger each
constexpr int kTapFinger = 120;
// Metres inside the kerb the truck's centre heads for beside a civilian on the pavement:
// its side (half of its 2.1-2.2 m width out) then reaches 0.7 m over the kerb.
constexpr float kBrush = 0.4f;
constexpr float kBrushFrom = 15.0f;  // metres from the civilian; before that the centre line

bool shown(const Ref<GameObject>& o) {
  return o && o->activeInHierarchy();
}

Level* currentLevel() {
  LevelManager* manager = LevelManager::instance.get();
  return manager != nullptr ? manager->currlevel.get() : nullptr;
}

PlayerController* findActivePlayer() {
  for (PlayerController* p : findObjectsOfType<PlayerController>()) {
    if (p->gameObject().activeInHierarchy()) return p;
  }
  return nullptr;
}

std::vector<Ref<GameObject>> activeWithTag(const char* tag) {
  std::vector<Ref<GameObject>> out;
  for (GameObject* o : GameObject::findGameObjectsWithTag(tag)) {
    if (o->activeInHierarchy()) out.emplace_back(o);
  }
  return out;
}

float flatDistance(const Vec3& a, const Vec3& b) {
  return std::hypot(a.x - b.x, a.z - b.z);
}

// An active object of this name within `radius` of `at`.
bool namedNear(const char* name, const Vec3& at, float radius) {
  GameObject* o = GameObject::find(name);
  return o != nullptr && o->activeInHierarchy() &&
         flatDistance(o->transform().position(), at) < radius;
}

// The nearest civilian still standing, of `humans`, to `at`.
GameObject* nearestOnTheGround(const std::vector<Ref<GameObject>>& humans, const Vec3& at) {
  GameObject* best = nullptr;
  float bestDistance = std::numeric_limits<float>::max();
  for (const Ref<GameObject>& h : humans) {
    if (!h || !h->activeInHierarchy()) continue;
    Vec3 p = h->transform().position();
    // The apes riding in the truck carry the same tag; only those on the ground count.
    float d = flatDistance(p, at);
    if (p.y > 0.8f || d < 1.0f || d >= bestDistance) continue;
    best = h.get();
    bestDistance = d;
  }
  return best;
}

// What the player drives toward: in a kidnapping level the civilian picked at the last
// look round; otherwise the pointer's target, or the task marker or destination it would
// pick next.
GameObject* pickTarget(PlayerController& player, const Level& level, const Ref<GameObject>& human) {
  if (level.kidnappingLevel) return human && human->activeInHierarchy() ? human.get() : nullptr;
  if (player.target && player.target->activeInHierarchy()) return player.target.get();
  for (const char* tag : {"TargetTask", "FinalDestination"}) {
    GameObject* o = GameObject::findWithTag(tag);
    if (o != nullptr && o->activeInHierarchy()) return o;
  }
  return nullptr;
}

}  // namespace

std::optional<Vec2> Autopilot::reachablePoint(GameObject* button) {
  if (button == nullptr || !button->activeInHierarchy()) return std::nullopt;
  auto* r = button->getComponent<RectTransform>();
  if (r == nullptr) return std::nullopt;
  UiRect box = r->rect();
  auto reaches = [button](Vec2 at) {
    for (GameObject* h = UiPointer::hit(at); h != nullptr;) {
      if (h == button) return true;
      Transform* up = h->transform().parent();
      h = up != nullptr ? &up->gameObject() : nullptr;
    }
    return false;
  };
  // The centre, else the first point of a grid over the button (outside in, from the
  // top) that nothing else covers: a finger finds the part that shows.
  if (reaches(box.center())) return box.center();
  constexpr int kSteps = 6;
  for (int j = kSteps - 1; j > 0; --j) {
    for (int i = 1; i < kSteps; ++i) {
      Vec2 at{box.x + box.width * static_cast<float>(i) / kSteps,
              box.y + box.height * static_cast<float>(j) / kSteps};
      if (reaches(at)) return at;
    }
  }
  return std::nullopt;
}

bool Autopilot::tap(GameObject* button) {
  std::optional<Vec2> at = reachablePoint(button);
  if (!at) return false;
  UiPointer::downAt(*at, kTapFinger);
  UiPointer::upAt(*at, kTapFinger);
  return true;
}

void Autopilot::hold(Control control, bool down) {
  Held& h = held_[control];
  if (h.down == down) return;
  int finger = kFirstFinger + control;
  if (!down) {
    // A finger lifts where it went down, even if the control has been hidden since.
    UiPointer::upAt(h.at, finger);
    h.down = false;
    return;
  }
  GameObject* o = UiPointer::findPath(kControlPaths[control]);
  auto* r = o != nullptr ? o->getComponent<RectTransform>() : nullptr;
  if (r == nullptr) return;  // not on screen: nothing to press
  h.at = r->rect().center();
  UiPointer::downAt(h.at, finger);
  h.down = true;
}

void Autopilot::releaseAll() {
  for (int c = 0; c < ControlCount; ++c)
    hold(static_cast<Control>(c), false);
}

// The screens a player answers before driving on. True while one of them holds the game.
bool Autopilot::handlePanels() {
  tapWait_ -= Time::unscaledDeltaTime();
  bool ready = tapWait_ <= 0;
  auto press = [&](GameObject* button) {
    if (!ready || !tap(button)) return false;
    tapWait_ = 0.5f;  // one tap, then a look at what it did
    return true;
  };
  if (look_.fresh) {
    look_.skip = UiPointer::findPath("IntroUI/SkipBtn");
    look_.hint = GameObject::find("ControlsPopUp(Clone)");
  }
  if (shown(look_.skip)) {
    press(look_.skip.get());
    return true;
  }
  if (shown(look_.hint)) {
    if (Transform* ok = look_.hint->transform().find("OkBtn")) press(&ok->gameObject());
    return true;
  }
  UIManager* ui = look_.ui.get();
  if (ui == nullptr) return true;
  if (shown(ui->levelComplete)) {
    // The panel settles the level's stars on its first frame; read them after that, once
    // they have filled (so a picture of the end shows them), or after 2 s at the most.
    const auto* panel = ui->levelComplete->getComponent<LevelCompleteUI>();
    bool filled = panel == nullptr || panel->starsSettled();
    if (++completeFrames_ > 2 && (filled || completeFrames_ > 120)) finish("won");
    return true;
  }
  if (shown(ui->gameOver)) {
    finish("lost");
    return true;
  }
  if (shown(ui->crashPopUp)) {
    // Continue plays a video first; tap again now and then until the pop-up goes.
    if (Transform* go = ui->crashPopUp->transform().find("ContinueBtn")) press(&go->gameObject());
    crashShown_ = true;
    return true;
  }
  if (crashShown_) {
    // Back on the road after a continue: first back away from whatever ended the run.
    crashShown_ = false;
    ++continues_;
    driver_.backOff(0.0f);
  }
  return shown(ui->pause);
}

void Autopilot::Start() {
  TownData town;
  if (!loadTown(Content::file("town.json"), town)) roads_.emplace(std::move(town));
}

// The scene's objects a player keeps an eye on, looked up afresh every few frames (or at
// once when one has gone); positions and panels are read from them every frame.
void Autopilot::lookAround() {
  look_.fresh = --look_.framesLeft <= 0 || !look_.player || !look_.ui ||
                !look_.player->gameObject().activeInHierarchy();
  if (!look_.fresh) return;
  look_.framesLeft = kLookFrames;
  look_.player = findActivePlayer();
  look_.ui = findObjectOfType<UIManager>();
  look_.obstacles.clear();
  for (const Ref<GameObject>& o : activeWithTag("Hurdles"))
    look_.obstacles.push_back(o->transform().position());
  look_.traffic = activeWithTag("TrafficVehicle");
  Level* level = currentLevel();
  look_.human = nullptr;
  if (look_.player && level != nullptr && level->kidnappingLevel) {
    look_.human = nearestOnTheGround(activeWithTag("Human"), look_.player->transform().position());
  }
  look_.kindOf = nullptr;  // the target's kind is looked at again
}

void Autopilot::Update() {
  if (reported_) return;
  lookAround();
  Level* level = currentLevel();
  if (level != nullptr) {
    // The clock's start, then every second it runs down (a continue may wind it back up).
    if (countdown_ <= 0) countdown_ = level->time;
    if (lastClock_ >= 0 && level->time < lastClock_) used_ += lastClock_ - level->time;
    lastClock_ = level->time;
  }
  if (handlePanels()) {
    releaseAll();
    return;
  }
  PlayerController* player = look_.player.get();
  if (player == nullptr || level == nullptr) return;

  DriverView view;
  Transform& t = player->transform();
  view.position = t.position();
  view.forward = t.forward();
  view.up = t.up();
  auto* body = player->getComponent<Rigidbody>();
  if (body != nullptr) {
    view.velocity = body->velocity();
    view.yawRate = body->angularVelocity().y;
  }
  auto* control = player->getComponent<VehicleControl>();
  view.canDrive = body != nullptr && !body->isKinematic() && control != nullptr &&
                  control->activeControl && !level->levelWon;
  if (GameObject* target = pickTarget(*player, *level, look_.human)) {
    view.hasTarget = true;
    view.target = target->transform().position();
    // A civilian on the pavement is caught from the road, by the truck's side: the last
    // metres close to the kerb, the way there along the street's centre line, clear of the
    // lamps and trees on the kerb and the obstacles in the lanes.
    if (level->kidnappingLevel && roads_) {
      bool near = flatDistance(view.position, view.target) < kBrushFrom;
      view.target = roads_->roadSide(view.target, near ? kBrush : roads_->halfWidth());
    }
    if (look_.kindOf.get() != target) {
      // What the target is: a paint ring to park in, a ring or destination to roll into.
      look_.kindOf = target;
      look_.park = namedNear("YellowRing_Paint", view.target, 4.0f);
      look_.slowIn = namedNear("YellowRing_Lifter", view.target, 4.0f) ||
                     namedNear("YellowRing_Oil", view.target, 4.0f) ||
                     target->compareTag("FinalDestination");
    }
    Vec3 next = roads_ ? roads_->nextPoint(view.position, view.target) : view.target;
    bool onTheWay = flatDistance(next, view.target) > 0.5f;
    view.obstacles = look_.obstacles;
    if (roads_) {
      // The truck's centre a metre inside the kerbs keeps its wheels on the road.
      view.drivable = [this](const Vec3& p) { return roads_->onRoad(p, 1.0f); };
    }
    // The traffic moves: where it is now, to keep clear of it as of an obstacle.
    for (const Ref<GameObject>& car : look_.traffic) {
      if (car && car->activeInHierarchy()) view.obstacles.push_back(car->transform().position());
    }
    // A junction on the way: drive through it, nothing to stop for.
    if (onTheWay) view.target = next;
    view.park = !onTheWay && look_.park;
    view.slowIn = !onTheWay && look_.slowIn;
  }
  DriverControls c = driver_.step(view, Time::deltaTime());
  if (Time::frameCount() % 60 == 0) {
    Log::debug("autopilot: at (", view.position.x, ", ", view.position.z, ") target (",
               view.target.x, ", ", view.target.z, ") speed ",
               glm::dot(view.velocity, view.forward), " up ", view.up.y, " yaw rate ", view.yawRate,
               view.park ? " park" : "", view.canDrive ? "" : " held", c.accel ? " GO" : "",
               c.brake ? " BRAKE" : "", c.left ? " <" : "", c.right ? " >" : "",
               c.handBrake ? " HB" : "");
  }
  // Fingers come up before others go down: letting go of one steering button straightens
  // the wheel, so lifting > after pressing < would leave it straight with < held.
  const bool wanted[ControlCount] = {c.accel, c.brake, c.left, c.right, c.handBrake};
  for (bool down : {false, true}) {
    for (int k = 0; k < ControlCount; ++k) {
      if (wanted[k] == down) hold(static_cast<Control>(k), down);
    }
  }
  if (c.reset) tap(UiPointer::findPath("HUD/Reset"));
}

int AutopilotResult::leftPercent() const {
  if (countdown <= 0) return 0;
  return static_cast<int>(std::floor(100.0f * std::max(0.0f, countdown - used) / countdown));
}

std::string AutopilotResult::summary() const {
  char line[200];
  std::snprintf(line, sizeof line,
                "level %d:%d %s, time %.1f s of %.0f s (%d%% left), health %.0f/%.0f", mode, level,
                outcome.c_str(), used, countdown, leftPercent(), health, fullHealth);
  return line;
}

AutopilotResult Autopilot::current(const char* outcome) const {
  AutopilotResult r;
  r.outcome = outcome;
  r.mode = UIController::SelectedMissionMode;
  r.level = UIController::SelectedLevel;
  r.used = used_;
  r.countdown = countdown_;
  if (PlayerController* player = look_.player ? look_.player.get() : findActivePlayer()) {
    r.health = player->currentHeath;
    r.fullHealth = player->totalHeath;
  }
  r.stars = UIController::LevelStar;
  r.continues = continues_;
  r.resets = driver_.resets();
  return r;
}

std::string Autopilot::resultLine(const char* outcome) const {
  AutopilotResult r = current(outcome);
  return "autopilot: " + r.summary() + ", stars " + std::to_string(r.stars) + ", continues " +
         std::to_string(r.continues) + ", resets " + std::to_string(r.resets);
}

void Autopilot::finish(const char* outcome) {
  if (reported_) return;
  reported_ = true;
  releaseAll();
  result_ = current(outcome);
  if (!endsRun) return;  // the campaign takes it from here
  if (!result_->passed()) ++faults;
  std::printf("%s\n", resultLine(outcome).c_str());
  std::fflush(stdout);
  Device::quit();  // the player is done: end the run as the game's own exit does
}

void Autopilot::OnApplicationQuit() {
  if (!reported_) finish("unfinished");
}

}  // namespace ape
