/*
 * Sets up the gameplay scene from the saved vehicle and the mission mode and level held in
 * UIController, which must therefore be set before Awake runs. Awake turns on the vehicle and the
 * level and then sets sky and light, while OnEnable swaps the materials. List lookups go through
 * two helpers that log a bad index, one falling back to entry 0 and the other returning null.
 */
#include "mission/level_manager.h"

#include "menu/ui_controller.h"
#include "mission/level.h"
#include "platform/core/log.h"
#include "platform/render/render_settings.h"
#include "platform/store/prefs.h"
#include "shell/pref_keys.h"

namespace ape {
namespace {

// Index checked against a list of the scene: a saved or chosen index the scene does not
// have must not crash the game; it is logged and entry 0 is used instead.
template <class List>
int checkedIndex(int index, const List& list, const char* listName, const char* what) {
  if (index >= 0 && index < static_cast<int>(list.size())) return index;
  Log::warn("LevelManager: ", what, " ", index, " is outside ", listName, " (", list.size(),
            " entries); using entry 0");
  // An empty list has no entry 0 to fall back on, so callers must test for -1 before indexing.
  return list.empty() ? -1 : 0;
}

// Mission modes count from 1, so mode 2 reads entry 1. The result points into the list itself and
// holds only while the list is not resized; null means there is no such entry.
template <class List>
auto* entryFor(int mode, const List& list, const char* listName) {
  using Ptr = decltype(&list[0]);
  if (mode < 1 || mode > static_cast<int>(list.size())) {
    Log::warn("LevelManager: ", listName, " has no entry for mission mode ", mode);
    return static_cast<Ptr>(nullptr);
  }
  return &list[static_cast<std::size_t>(mode - 1)];
}

}  // namespace

void LevelManager::Awake() {
  if (!instance) instance = this;
  CarEnable();
  CheckLevelToEnable();
  ChangeSkyBox();
}

void LevelManager::OnEnable() {
  Env_TexturesChanges();
}

void LevelManager::Start() {
  if (Level::instance && Level::instance->kidnappingLevel) {
    for (const Ref<GameObject>& arrow : ArrowsList) {
      if (arrow) arrow->setActive(false);
    }
  }
}

void LevelManager::CarEnable() {
  int saved = Prefs::current().getInt(PrefKeys::selectedVehicle, 0);
  CarIndex = checkedIndex(saved, CarsList, "CarsList", "saved vehicle");
  // No vehicle to show: the index goes back to 0 so that CarIndex never stays negative.
  if (CarIndex < 0) {
    CarIndex = 0;
    return;
  }
  // The other vehicles are not turned off here, so the scene has to start with them hidden.
  if (GameObject* car = CarsList[static_cast<std::size_t>(CarIndex)].get()) car->setActive(true);
}

void LevelManager::CheckLevelToEnable() {
  int mode = UIController::SelectedMissionMode;
  int level = UIController::SelectedLevel;
  switch (mode) {
    case 1:
      RenderSettings::setFogColor(Color::white());
      thisLevel = level;
      break;
    case 2:
      RenderSettings::setFogColor(fogDesertColor);
      thisLevel = level + 10;
      break;
    case 3:
      RenderSettings::setFogColor(Color::white());
      thisLevel = level + 20;
      break;
    default:
      Log::warn("LevelManager: mission mode ", mode, " is not one of 1, 2, 3");
      thisLevel = level;
      break;
  }
  // A filled list overrides the fog chosen in the switch; a mode without an entry keeps that
  // choice.
  if (!fogColorList.empty()) {
    if (const Color* c = entryFor(mode, fogColorList, "fogColorList"))
      RenderSettings::setFogColor(*c);
  }
  int index = checkedIndex(thisLevel - 1, LevelList, "LevelList", "level index");
  if (index < 0) return;
  // Follows the fallback, so the number matches the level really enabled: with 30 entries, level
  // 31 gives index 0 and thisLevel 1. LevelCompleteUI computes its cash award from this number.
  thisLevel = index + 1;
  GameObject* levelObject = LevelList[static_cast<std::size_t>(index)].get();
  if (levelObject == nullptr) return;
  levelObject->setActive(true);
  currlevel = levelObject->getComponent<Level>();
}

void LevelManager::ChangeSkyBox() {
  int mode = UIController::SelectedMissionMode;
  if (mode < 1 || mode > 3) return;
  if (const MaterialRef* sky = entryFor(mode, skyList, "skyList"); sky && mainCamSkybox) {
    mainCamSkybox->material = *sky;
  }
  if (const Color* c = entryFor(mode, lightColorList, "lightColorList"); c && directionalLight) {
    directionalLight->color = *c;
  }
}

void LevelManager::Env_TexturesChanges() {
  int mode = UIController::SelectedMissionMode;
  auto dress = [mode](const std::vector<Ref<GameObject>>& objects,
                      const std::vector<MaterialRef>& materials, const char* listName) {
    // Leaving before the lookup keeps a scene without such objects from logging a missing
    // material.
    if (objects.empty()) return;
    const MaterialRef* m = entryFor(mode, materials, listName);
    if (m == nullptr) return;
    for (const Ref<GameObject>& o : objects) {
      if (!o) continue;
      if (auto* r = o->getComponent<MeshRenderer>()) r->material = *m;
    }
  };
  dress(env, envMat, "envMat");
  dress(envBase, envBaseMat, "envBaseMat");
}

}  // namespace ape
