/*
 * Each data file is read by the loader the game has for it, and the outcome becomes an "ok" or a
 * "fault" line plus a running count. A fault does not end the run, so the files after a broken one
 * are still checked. checkData drives this through its report lambda, while the helpers for
 * navigation meshes and interface art print their own lines and hand back a count to add. Order
 * matters in places: the Runtime must exist before components are created, and the vehicles must
 * be loaded before their models are matched against them.
 */
#include "app/data_check.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <vector>

#include "actors/character_looks.h"
#include "actors/level_actor_settings.h"
#include "actors/traffic_car_builder.h"
#include "ads/ad_ids_manager.h"
#include "app/desktop_controls.h"
#include "app/graphics_settings.h"
#include "mission/guidance_tuning.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/device/data_rules.h"
#include "platform/device/device.h"
#include "platform/device/house_ad_settings.h"
#include "platform/nav/nav_mesh.h"
#include "platform/render/font.h"
#include "platform/render/ui_icons.h"
#include "scenes/content.h"
#include "scenes/economy_panels.h"
#include "scenes/level_data.h"
#include "scenes/menu_texts.h"
#include "scenes/minimap_settings.h"
#include "scenes/scene_kit.h"
#include "scenes/theme.h"
#include "scenes/town_data.h"
#include "scenes/vehicle_data.h"
#include "scenes/vehicle_model_data.h"
#include "vehicle/chase_camera.h"
#include "vehicle/crash_tuning.h"
#include "vehicle/vehicle_damage.h"

namespace ape {
namespace {

// The shipped navigation meshes, read as the game reads them, each under the name of the
// geometry it was built from. A folder without any is sound: the game builds the mesh.
int checkNavMeshFiles(const std::filesystem::path& folder, std::ostream& out, bool faultsOnly) {
  std::error_code ec;
  if (!std::filesystem::exists(folder, ec)) return 0;
  std::vector<std::filesystem::path> files;
  // Nothing is filtered by extension: whatever lies in the folder is tried as a mesh.
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    files.push_back(entry.path());
  // A directory is listed in no particular order, so sorting keeps the lines in the same order
  // from run to run.
  std::sort(files.begin(), files.end());
  int faults = 0;
  for (const auto& file : files) {
    std::string fault;
    auto mesh = NavMesh::read(file, fault);
    if (mesh) {
      char expected[40];
      // The key is written as 16 lower-case hex digits padded with zeros: key 0x2a gives
      // "navmesh-000000000000002a.bin". That is 28 characters and the terminator, so it fits the
      // buffer.
      std::snprintf(expected, sizeof expected, "navmesh-%016llx.bin",
                    static_cast<unsigned long long>(mesh->key()));
      // A mesh that reads well still fails here if its file name does not carry the key held in
      // the mesh itself.
      if (file.filename() != expected) fault = std::string("is not named ") + expected;
    } else if (fault.empty()) {
      // An empty text means "ok" below, so a failed read that left no reason must be given one or
      // it would pass as sound.
      fault = "cannot be read";
    }
    if (!fault.empty()) {
      out << "fault: " << Log::escaped(file.string() + ": " + fault) << "\n";
      ++faults;
    } else if (!faultsOnly) {
      out << "ok: " << Log::escaped(file.string()) << "\n";
    }
  }
  return faults;
}

}  // namespace

// The rule tree is built on the first call and lives until the program ends, so callers may keep
// the reference. Of the two sections only "adIds" is marked Required.
const DataRule& adsFileRules() {
  // "adIds": the ad facade's identifiers (AdIdsManager reads them); "houseAds": how the
  // local networks behave (HouseAdSettings).
  static const DataRule rules = DataRule::object({
      {"adIds",
       DataRule::object({
           {"TestMode", DataRule::boolean(), DataKey::Required},
           {"notUsingInApps", DataRule::boolean()},
           {"UsingBanner", DataRule::boolean()},
           {"BannerPlacemenId", DataRule::text(), DataKey::Required},
           {"bannerPosition", DataRule::oneOf({"Top", "Bottom"}), DataKey::Required},
           {"uAdsKey", DataRule::text(), DataKey::Required},
           {"lSdkKey", DataRule::text(), DataKey::Required},
           {"iUserId", DataRule::text(), DataKey::Required},
           {"iAppKey", DataRule::text(), DataKey::Required},
           {"appID", DataRule::text(true)},
           {"appSignature", DataRule::text(true)},
           {"inAppKey", DataRule::text(true)},
           {"sku", DataRule::list(DataRule::text())},
       }),
       DataKey::Required},
      {"houseAds", HouseAdSettings::rules()},
  });
  return rules;
}

// The interface's art beyond the body font: the display face of titles, and the icon list
// with its sheet, read as the interface pass reads them.
int checkInterfaceArt(std::ostream& out, bool faultsOnly) {
  int faults = 0;
  // An empty fault text means the file is fine. A fault is printed without the path being added,
  // so the text passed in has to name the file itself.
  auto note = [&](const std::filesystem::path& file, const std::string& fault) {
    if (!fault.empty()) {
      out << "fault: " << Log::escaped(fault) << "\n";
      ++faults;
    } else if (!faultsOnly) {
      out << "ok: " << Log::escaped(file.string()) << "\n";
    }
  };
  std::filesystem::path display = Content::file(Font::kDisplayFile);
  note(display,
       Font::load(display.string()) ? "" : display.string() + " is not a usable TrueType font");
  std::filesystem::path icons = Content::file(UiIcons::kDefaultFile);
  // Three outcomes share this string: a failed load fills it, a list that loads but holds no icons
  // gets its own text, and otherwise it stays empty and note prints "ok".
  std::string error;
  if (auto list = UiIcons::load(icons, error); list && list->icons().empty())
    error = icons.string() + " names no icons";
  note(icons, error);
  return faults;
}

int checkData(std::ostream& out, bool faultsOnly) {
  int faults = 0;
  // An empty optional means the loader found nothing wrong. Each call prints at most one line and
  // adds at most one fault, so a file checked in several steps is reported once, after the last
  // step.
  auto report = [&](const std::filesystem::path& file, const std::optional<DataFileError>& e) {
    // File names and messages quote the files' own text, so they are escaped.
    if (e) {
      out << "fault: " << Log::escaped(e->text()) << "\n";
      ++faults;
    } else if (!faultsOnly) {
      out << "ok: " << Log::escaped(file.string()) << "\n";
    }
  };

  Runtime runtime;  // the ad settings are a component, so they need somewhere to live
  std::filesystem::path ads = Content::file("ads.json");
  nlohmann::json adsRoot;
  // Three steps share one error, and each runs only if those before it passed: the whole file
  // against the joint rules, then the identifiers, then the local networks' settings. The first
  // fault is the one printed.
  auto adsError = readJsonFile(ads, adsFileRules(), adsRoot);
  if (!adsError) {
    auto& ids = GameObject::create("AdIds")->addComponent<AdIdsManager>();
    adsError = ids.loadFrom(ads);
  }
  HouseAdSettings house;
  if (!adsError) adsError = HouseAdSettings::loadFrom(ads, house);
  report(ads, adsError);
  report(Content::file("device.json"), Device::loadSettings(Content::file("device.json")));
  // Filled here and used again below, where every vehicle is looked up among the models, so this
  // load has to come first.
  std::vector<VehicleData> vehicles;
  report(Content::file("vehicles.json"), loadVehicles(Content::file("vehicles.json"), vehicles));
  // The vehicles' looks; every vehicle must have one.
  VehicleModels models;
  std::filesystem::path modelFile = Content::file("vehicle_models.json");
  // Again a chain that stops at the first fault: the file itself, then a model for each vehicle,
  // then the crew's looks against the characters. The later checks need models that loaded
  // properly.
  auto modelError = loadVehicleModels(modelFile, models);
  if (!modelError) modelError = checkEveryVehicleHasAModel(modelFile, models, vehicles);
  if (!modelError) {
    modelError =
        checkCrewLooks(modelFile, models, CharacterLooks::load(Content::file("characters.json")));
  }
  report(modelFile, modelError);
  // The level characters' tuning; their looks must be characters of the right kind.
  report(Content::file("characters_level.json"),
         LevelActorSettings::check(Content::file("characters_level.json"),
                                   CharacterLooks::load(Content::file("characters.json"))));
  // This object, like most of the settings objects below, only gives the loader somewhere to
  // write. Its values are dropped when the check returns.
  ChaseHeightLag chase;
  report(Content::file("camera.json"), loadChaseTuning(Content::file("camera.json"), chase));
  // VehicleDamage is added as a component too, so it also depends on the Runtime made above.
  auto& crashes = GameObject::create("Crashes")->addComponent<VehicleDamage>();
  report(Content::file("crashes.json"), loadCrashTuning(Content::file("crashes.json"), crashes));
  GuidanceTuning guidance;
  report(Content::file("guidance.json"),
         loadGuidanceTuning(Content::file("guidance.json"), guidance));
  DesktopControls controls;
  report(Content::file("controls.json"), controls.loadBindings(Content::file("controls.json")));

  std::vector<std::filesystem::path> sounds;
  std::error_code ec;
  // If the folder cannot be opened, ec is set and the loop has nothing to visit, which the test
  // below turns into a fault. Unlike the navigation meshes, the sounds may not be absent.
  for (const auto& entry : std::filesystem::directory_iterator(Content::file("sounds"), ec)) {
    // The comparison is exact, so a file ending in ".WAV" is not collected.
    if (entry.path().extension() == ".wav") sounds.push_back(entry.path());
  }
  std::sort(sounds.begin(), sounds.end());
  if (ec || sounds.empty()) {
    out << "fault: " << Log::escaped(Content::file("sounds").string()) << ": no sounds found\n";
    ++faults;
  }
  for (const auto& wav : sounds) {
    std::string error;
    // The clip is dropped at once; only whether it loads counts. The loader's text is printed
    // without the path.
    if (AudioClip::loadWav(wav, error)) {
      if (!faultsOnly) out << "ok: " << Log::escaped(wav.string()) << "\n";
    } else {
      out << "fault: " << Log::escaped(error) << "\n";
      ++faults;
    }
  }
  report(Content::file("sound_controller.json"),
         kit::checkSoundFile(Content::file("sound_controller.json")));
  TownData town;
  report(Content::file("town.json"), loadTown(Content::file("town.json"), town));
  MinimapSettings minimap;
  report(Content::file("minimap.json"),
         loadMinimapSettings(Content::file("minimap.json"), minimap));
  GraphicsSettings graphics;
  report(Content::file("graphics.json"),
         loadGraphicsSettings(Content::file("graphics.json"), graphics));
  EconomySettings economy;
  report(Content::file("economy.json"),
         loadEconomySettings(Content::file("economy.json"), economy));
  MenuTexts menu;
  report(Content::file("menu.json"), loadMenuTexts(Content::file("menu.json"), menu));
  Theme theme;
  report(Content::file("theme.json"), Theme::load(Content::file("theme.json"), theme));
  // This loader hands its fault back through a pointer instead of returning it. If it writes
  // nothing, the optional stays empty and the file is reported as sound.
  std::optional<DataFileError> trafficFault;
  TrafficCarSettings::load(Content::file("characters_traffic.json"), &trafficFault);
  report(Content::file("characters_traffic.json"), trafficFault);
  // The helper has already printed its lines, so its count is added directly; passing it through
  // report would count it twice.
  faults += checkNavMeshFiles(Content::file("navmesh"), out, faultsOnly);
  // The font, baked as the window bakes it (the loader names what is wrong in the log).
  std::filesystem::path font = Content::file(Font::kDefaultFile);
  // Font::load only tells success from failure here, so the error is put together on the spot. The
  // explicit optional type gives both branches of the conditional a common type.
  report(font, Font::load(font.string())
                   ? std::nullopt
                   : std::optional<DataFileError>(
                         DataFileError{font.string(), "", "is not a usable TrueType font"}));
  faults += checkInterfaceArt(out, faultsOnly);
  faults += checkLevelFiles(Content::file("levels"), out, faultsOnly);
  // The count is written even with faultsOnly, but a sound set of files then prints nothing at
  // all.
  if (faults != 0) {
    out << faults << " fault(s)\n";
  } else if (!faultsOnly) {
    out << "all data is sound\n";
  }
  // The count is folded to 1. Used directly as an exit status, 256 faults would read as 0 on
  // systems that keep only eight bits.
  return faults == 0 ? 0 : 1;
}

}  // namespace ape
