/*
 * Reads the guidance settings from a JSON file into the caller's GuidanceTuning. The file is
 * checked against a fixed rule table, then its values are laid over a copy of what the caller
 * passed in. That copy is written back as the last step, so an error return leaves the caller's
 * settings untouched.
 */
#include "mission/guidance_tuning.h"

#include <algorithm>

#include "platform/device/data_rules.h"

namespace ape {

std::optional<DataFileError> loadGuidanceTuning(const std::filesystem::path& file,
                                                GuidanceTuning& out) {
  static const DataRule rules = DataRule::object({
      {"comment", DataRule::text()},
      {"arrowTurnRate", DataRule::positive(200)},   // 1/s
      {"arrowLiftAhead", DataRule::number(0, 80)},  // degrees
      {"arrowFaceCamera", DataRule::number(0, 1)},
      {"arrowHeight", DataRule::number(0, 10)},      // metres over the vehicle's origin
      {"arrowHideWithin", DataRule::number(0, 50)},  // metres from the camera
      {"betweenTasks", DataRule::text()},
      {"introCaptions", DataRule::list(DataRule::object({
                            {"at", DataRule::number(0, 60), DataKey::Required},  // seconds
                            {"text", DataRule::text(), DataKey::Required},
                        }))},
  });
  nlohmann::json root;
  if (auto error = readJsonFile(file, rules, root)) return error;
  GuidanceTuning t = out;
  t.arrow.turnRate = root.value("arrowTurnRate", t.arrow.turnRate);
  t.arrow.liftAhead = root.value("arrowLiftAhead", t.arrow.liftAhead);
  t.arrow.faceCamera = root.value("arrowFaceCamera", t.arrow.faceCamera);
  t.arrow.height = root.value("arrowHeight", t.arrow.height);
  t.arrow.hideWithin = root.value("arrowHideWithin", t.arrow.hideWithin);
  t.betweenTasks = root.value("betweenTasks", t.betweenTasks);
  if (root.contains("introCaptions")) {
    // A list in the file replaces the captions already held, so loading twice does not double
    // them.
    t.introCaptions.clear();
    for (const nlohmann::json& line : root["introCaptions"])
      t.introCaptions.push_back({line["at"].get<float>(), line["text"].get<std::string>()});
    // IntroCaptions::show takes the last line whose time has come, so times must ascend. Being
    // stable, the sort lets the later-written of two lines at 5 s win.
    std::stable_sort(t.introCaptions.begin(), t.introCaptions.end(),
                     [](const IntroCaption& a, const IntroCaption& b) { return a.at < b.at; });
  }
  out = t;
  return std::nullopt;
}

}  // namespace ape
