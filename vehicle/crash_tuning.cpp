#include "vehicle/crash_tuning.h"

#include "platform/device/data_rules.h"
#include "vehicle/vehicle_damage.h"

namespace ape {

std::optional<DataFileError> loadCrashTuning(const std::filesystem::path& file,
                                             VehicleDamage& out) {
  static const DataRule rules = DataRule::object({
      {"comment", DataRule::text()},
      {"minImpact", DataRule::number(0, 100)},         // m/s along the contact normal
      {"dentDepth", DataRule::number(0, 2)},           // metres at the point of impact
      {"fullDentImpact", DataRule::positive(500)},     // m/s that gives the full depth
      {"dentRadius", DataRule::positive(5)},           // metres around the point
      {"dentTowardCentre", DataRule::number(0, 1)},    // 0 along the impact, 1 toward the axis
      {"verticalFactor", DataRule::number(0, 1)},      // on the vertical part of the impact
      {"fullVolumeImpact", DataRule::positive(1000)},  // m/s that plays the sound at full volume
      {"fullEffectImpact", DataRule::positive(500)},   // m/s of the full shake and sparks
      {"shakeMetres", DataRule::number(0, 2)},
      {"shakeSeconds", DataRule::number(0, 3)},
      {"sparks", DataRule::integer(0, 256)},
      {"sparkSpeed", DataRule::number(0, 50)},  // m/s
  });
  nlohmann::json root;
  if (auto error = readJsonFile(file, rules, root)) return error;
  out.maxMoveDelta = root.value("dentDepth", out.maxMoveDelta);
  out.maxCollisionStrength = root.value("fullDentImpact", out.maxCollisionStrength);
  out.demolutionRange = root.value("dentRadius", out.demolutionRange);
  out.impactDirManipulator = root.value("dentTowardCentre", out.impactDirManipulator);
  out.YforceDamp = root.value("verticalFactor", out.YforceDamp);
  CrashEffects& e = out.effects;
  e.minImpact = root.value("minImpact", e.minImpact);
  e.fullVolumeImpact = root.value("fullVolumeImpact", e.fullVolumeImpact);
  e.fullEffectImpact = root.value("fullEffectImpact", e.fullEffectImpact);
  e.shakeMetres = root.value("shakeMetres", e.shakeMetres);
  e.shakeSeconds = root.value("shakeSeconds", e.shakeSeconds);
  e.sparks = root.value("sparks", e.sparks);
  e.sparkSpeed = root.value("sparkSpeed", e.sparkSpeed);
  return std::nullopt;
}

}  // namespace ape
