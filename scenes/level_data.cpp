/*
 * Turns level and intro JSON files into plain data, checking kinds, ranges and cross-field rules
 * on the way. loadLevel and loadIntro parse a document and pass it through a Reader, which keeps
 * the first fault and lets later reads run on without replacing it; the loader returns that fault
 * at the end. loadLevels runs loadLevel over a folder and splits the results into levels and
 * faults, so one bad file doesn't hide the others. checkLevelFiles prints that result, adds the
 * intro file and returns the fault count.
 */
#include "scenes/level_data.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/core/log.h"
#include "platform/device/json_file.h"

namespace ape {
namespace {

using nlohmann::json;

// Kinds allowed inside a task's "objects" list. Six of them (paintGate, washGate, dropOffCircle,
// greenRing, star, obstacle) are also allowed at level level; the two paint and lifter rings,
// oilRing and targetMarker are accepted only here.
const std::set<std::string, std::less<>> kTaskKinds = {
    "paintRing",     "lifterRing",   "oilRing",   "paintGate", "washGate",
    "dropOffCircle", "targetMarker", "greenRing", "star",      "obstacle"};
// Kinds allowed in the level's own "objects" list. A kind meant for both places must be added to
// both sets, since each list is checked against its own set alone.
const std::set<std::string, std::less<>> kLevelKinds = {"paintGate",
                                                        "washGate",
                                                        "dropOffCircle",
                                                        "greenRing",
                                                        "star",
                                                        "obstacle",
                                                        "finalDestination",
                                                        "finalDestinationLast",
                                                        "pickUpCamera",
                                                        "dropOffCamera",
                                                        "boardingSquad",
                                                        "leavingSquad",
                                                        "armyMan",
                                                        "civilian"};
const std::set<std::string, std::less<>> kIntroKinds = {
    "startCamera", "secondCamera", "thirdCamera", "lastCamera",
    "customer",    "firstTaxi",    "secondTaxi",  "endPoint"};

// Reads fields of one JSON object and remembers the first fault with its path.
class Reader {
 public:
  // The file name is only used to label the fault, so the Reader never opens anything itself.
  Reader(std::string file) : file_(std::move(file)) {}

  bool failed() const { return fault_.has_value(); }
  std::optional<DataFileError> fault() const { return fault_; }

  // First fault wins: a later one is often just a consequence of an earlier one, and callers may
  // keep reading after a failure without losing the original cause.
  void fail(const std::string& path, const std::string& message) {
    if (!fault_) fault_ = DataFileError{file_, path, message};
  }

  // Returns null both for an absent optional field and for a missing required one; only the latter
  // records a fault, so callers that must tell them apart check failed(). A missing field is
  // reported at the parent's path, because it has no path of its own. The pointer refers into the
  // caller's document and is valid only while that document lives unchanged.
  const json* field(const json& o, const std::string& path, const char* key, bool required) {
    auto it = o.find(key);
    if (it == o.end()) {
      if (required) fail(path, std::string("missing field \"") + key + "\"");
      return nullptr;
    }
    return &*it;
  }

  // An absent optional field leaves `out` untouched, so the default already in the struct stays.
  // Both bounds are inclusive, and whole numbers are accepted as well.
  void number(const json& o, const std::string& path, const char* key, float& out, bool required,
              float min, float max) {
    const json* v = field(o, path, key, required);
    if (v == nullptr) return;
    // The type test must come first: get<double>() throws on a text or a list.
    if (!v->is_number() || v->get<double>() < min || v->get<double>() > max) {
      char range[64];
      std::snprintf(range, sizeof range, "expected a number from %g to %g", min, max);
      fail(path + "/" + key, range);
      return;
    }
    out = v->get<float>();
  }

  void integer(const json& o, const std::string& path, const char* key, int& out, bool required,
               int min, int max) {
    const json* v = field(o, path, key, required);
    if (v == nullptr) return;
    // A value written as 3.0 is refused, because the parser stores it as a floating-point number.
    // Comparing as long long before the narrowing to int keeps a huge value from wrapping into the
    // range.
    if (!v->is_number_integer() || v->get<long long>() < min || v->get<long long>() > max) {
      fail(path + "/" + key,
           "expected a whole number from " + std::to_string(min) + " to " + std::to_string(max));
      return;
    }
    out = v->get<int>();
  }

  void text(const json& o, const std::string& path, const char* key, std::string& out,
            bool required) {
    const json* v = field(o, path, key, required);
    if (v == nullptr) return;
    if (!v->is_string()) {
      fail(path + "/" + key, "expected a text");
      return;
    }
    out = v->get<std::string>();
  }

  void flag(const json& o, const std::string& path, const char* key, bool& out) {
    const json* v = field(o, path, key, false);
    if (v == nullptr) return;
    if (!v->is_boolean()) {
      fail(path + "/" + key, "expected true or false");
      return;
    }
    out = v->get<bool>();
  }

  // Returns true only when all three coordinates pass. On a range fault `out` may already hold the
  // earlier coordinates, so it must not be used after false.
  bool vec3(const json& v, const std::string& path, Vec3& out) {
    if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() ||
        !v[2].is_number()) {
      fail(path, "expected a position [x, y, z] in metres");
      return false;
    }
    for (int i = 0; i < 3; ++i) {
      double c = v[static_cast<std::size_t>(i)].get<double>();
      if (c < -5000 || c > 5000) {
        fail(path, "position is more than 5 km from the origin");
        return false;
      }
      out[i] = static_cast<float>(c);
    }
    return true;
  }

  // `given` is raised only for a present and valid position, and is never cleared here; the
  // caller's initial value has to be false.
  void vec3Field(const json& o, const std::string& path, const char* key, Vec3& out, bool required,
                 bool* given = nullptr) {
    const json* v = field(o, path, key, required);
    if (v == nullptr) return;
    if (vec3(*v, path + "/" + key, out) && given != nullptr) *given = true;
  }

  // Reads one entry. Fields it doesn't know are ignored without a fault, for example a "size" on a
  // star.
  void object(const json& o, const std::string& path,
              const std::set<std::string, std::less<>>& kinds, const char* where,
              LevelObjectData& out) {
    if (!o.is_object()) {
      fail(path, "expected an object with a \"kind\"");
      return;
    }
    text(o, path, "kind", out.kind, true);
    // Without a readable kind the lookup below would add nothing useful, so reading stops here.
    if (failed()) return;
    if (!kinds.contains(out.kind)) {
      std::string list;
      // The set is sorted, so the kinds are listed alphabetically in the message.
      for (const auto& k : kinds)
        list += (list.empty() ? "" : ", ") + k;
      fail(path + "/kind", "unknown kind \"" + out.kind + "\" " + where + " (known: " + list + ")");
      return;
    }
    vec3Field(o, path, "at", out.at, true);
    number(o, path, "yaw", out.yaw, false, -360, 360);
    text(o, path, "text", out.text, false);
    vec3Field(o, path, "lookAt", out.lookAt, false, &out.hasLookAt);
    if (out.kind == "obstacle") {
      vec3Field(o, path, "size", out.size, false);
      // Runs even when "size" is absent, so the default size has to satisfy the same limits.
      for (int i = 0; i < 3; ++i) {
        if (out.size[i] <= 0.05f || out.size[i] > 100) {
          fail(path + "/size", "each side must be from 0.05 to 100 m");
          return;
        }
      }
    }
  }

  // Appends entries until the first fault. Paths grow with the nesting: the third object of the
  // first task has its position at "/tasks/0/objects/2/at".
  void objects(const json& o, const std::string& path, const char* key,
               const std::set<std::string, std::less<>>& kinds, const char* where,
               std::vector<LevelObjectData>& out, bool required) {
    const json* list = field(o, path, key, required);
    if (list == nullptr) return;
    if (!list->is_array()) {
      fail(path + "/" + key, "expected a list of objects");
      return;
    }
    for (std::size_t i = 0; i < list->size() && !failed(); ++i) {
      LevelObjectData d;
      object((*list)[i], path + "/" + key + "/" + std::to_string(i), kinds, where, d);
      // A faulty entry is appended too, but the loop then ends and the recorded fault tells the
      // caller to discard the data.
      out.push_back(d);
    }
  }

 private:
  std::string file_;
  std::optional<DataFileError> fault_;
};

// Matches the whole name, so "finalDestinationLast" is not counted as "finalDestination".
std::size_t countKind(const std::vector<LevelObjectData>& objects, const char* kind) {
  return static_cast<std::size_t>(std::count_if(
      objects.begin(), objects.end(), [kind](const LevelObjectData& o) { return o.kind == kind; }));
}

}  // namespace

bool isTaskKind(const std::string& kind) {
  return kTaskKinds.contains(kind);
}
bool isLevelKind(const std::string& kind) {
  return kLevelKinds.contains(kind);
}
bool isIntroKind(const std::string& kind) {
  return kIntroKinds.contains(kind);
}

// Returns the first fault, or nothing on success. After a fault `out` is only partly filled and
// should be dropped, as loadLevels does.
std::optional<DataFileError> loadLevel(const std::filesystem::path& file, LevelData& out) {
  out = LevelData{};
  out.file = file.string();
  json doc;
  if (auto e = readJsonObject(file, doc)) return e;
  Reader r(file.string());
  r.integer(doc, "", "mode", out.mode, true, 1, 3);
  r.integer(doc, "", "level", out.level, true, 1, 10);
  r.text(doc, "", "title", out.title, false);
  r.number(doc, "", "countdown", out.countdown, true, 1, 3600);
  r.number(doc, "", "health", out.health, false, 1, 20);
  // The failed() test skips the nested checks once something earlier has gone wrong.
  if (const json* start = r.field(doc, "", "start", true); start != nullptr && !r.failed()) {
    if (!start->is_object()) {
      r.fail("/start", "expected {\"at\": [x, y, z], \"yaw\": degrees}");
    } else {
      r.vec3Field(*start, "/start", "at", out.start, true);
      r.number(*start, "/start", "yaw", out.startYaw, false, -360, 360);
    }
  }
  // Must be read before "route" and "objects": its presence makes the route optional and lifts the
  // rule of exactly one finalDestination.
  if (const json* k = r.field(doc, "", "kidnapping", false); k != nullptr && !r.failed()) {
    if (!k->is_object()) {
      r.fail("/kidnapping", "expected {\"civilians\": quota}");
    } else {
      out.kidnapping = true;
      r.integer(*k, "/kidnapping", "civilians", out.civilians, true, 1, 100);
    }
  }
  r.flag(doc, "", "destinationAfterTasks", out.destinationAfterTasks);
  r.integer(doc, "", "totalTasks", out.totalTasks, true, 0, 50);
  if (const json* tasks = r.field(doc, "", "tasks", true); tasks != nullptr && !r.failed()) {
    if (!tasks->is_array()) {
      r.fail("/tasks", "expected a list of tasks");
    } else {
      for (std::size_t i = 0; i < tasks->size() && !r.failed(); ++i) {
        std::string path = "/tasks/" + std::to_string(i);
        const json& t = (*tasks)[i];
        TaskData task;
        if (!t.is_object()) {
          r.fail(path, "expected {\"objective\": text, \"objects\": [...]}");
          break;
        }
        r.text(t, path, "objective", task.objective, true);
        r.objects(t, path, "objects", kTaskKinds, "in a task", task.objects, true);
        out.tasks.push_back(std::move(task));
      }
    }
  }
  // A cross-check against a forgotten or doubled task: totalTasks 3 with two listed tasks is a
  // fault. It is skipped after an earlier fault, when the task list may be incomplete.
  if (!r.failed() && out.totalTasks != static_cast<int>(out.tasks.size())) {
    r.fail("/totalTasks", "is " + std::to_string(out.totalTasks) + " but the level lists " +
                              std::to_string(out.tasks.size()) + " tasks");
  }
  if (const json* route = r.field(doc, "", "route", !out.kidnapping);
      route != nullptr && !r.failed()) {
    if (!route->is_array()) {
      r.fail("/route", "expected a list of positions");
    } else {
      for (std::size_t i = 0; i < route->size() && !r.failed(); ++i) {
        Vec3 p{0.0f};
        if (r.vec3((*route)[i], "/route/" + std::to_string(i), p)) out.route.push_back(p);
      }
      // A kidnapping level may leave the route out or give an empty list, but any points it does
      // give are still checked.
      if (!r.failed() && out.route.empty() && !out.kidnapping) {
        r.fail("/route", "a route needs at least one direction point");
      }
    }
  }
  r.objects(doc, "", "objects", kLevelKinds, "among the level's objects", out.objects, true);
  if (!r.failed() && !out.kidnapping && countKind(out.objects, "finalDestination") != 1) {
    r.fail("/objects", "a level needs exactly one \"finalDestination\" (it has " +
                           std::to_string(countKind(out.objects, "finalDestination")) + ")");
  }
  if (!r.failed()) {
    // Mode 2 level 7 must be in "2_7.json". As file names are unique within a folder, this also
    // rules out two accepted levels with the same mode and number.
    std::string expected = std::to_string(out.mode) + "_" + std::to_string(out.level) + ".json";
    if (file.filename() != expected) {
      r.fail("/level", "mode " + std::to_string(out.mode) + " level " + std::to_string(out.level) +
                           " belongs in a file named " + expected);
    }
  }
  return r.fault();
}

std::optional<DataFileError> loadIntro(const std::filesystem::path& file, IntroData& out) {
  out = IntroData{};
  json doc;
  if (auto e = readJsonObject(file, doc)) return e;
  Reader r(file.string());
  r.objects(doc, "", "objects", kIntroKinds, "in the intro", out.objects, true);
  return r.fault();
}

// Faulty files go to `faults` and the rest to `levels`, so the set can hold both at once.
LevelSet loadLevels(const std::filesystem::path& folder) {
  LevelSet set;
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const auto& p = entry.path();
    // The intro has a different layout and would fail as a level; checkLevelFiles loads it
    // separately.
    if (p.extension() == ".json" && p.filename() != "intro.json") files.push_back(p);
  }
  if (ec) set.faults.push_back({folder.string(), "", "cannot list the level folder"});
  // Directory order is unspecified, so sorting keeps the order of the faults the same on each run.
  std::sort(files.begin(), files.end());
  for (const auto& f : files) {
    LevelData level;
    if (auto e = loadLevel(f, level)) {
      set.faults.push_back(*e);
      continue;
    }
    set.levels.push_back(std::move(level));
  }
  // The file order is textual and puts "1_10.json" before "1_2.json"; this second sort uses the
  // numbers, so level 2 comes before level 10.
  std::sort(set.levels.begin(), set.levels.end(), [](const LevelData& a, const LevelData& b) {
    return a.mode != b.mode ? a.mode < b.mode : a.level < b.level;
  });
  // An empty folder counts as a fault, but not on top of a listing failure that is already
  // reported.
  if (set.levels.empty() && set.faults.empty()) {
    set.faults.push_back({folder.string(), "", "no level files"});
  }
  return set;
}

// Returns 0 when all files pass. Each file adds at most one to the count, since loading stops at
// its first fault; `faultsOnly` silences the "ok" lines, not the faults.
int checkLevelFiles(const std::filesystem::path& folder, std::ostream& out, bool faultsOnly) {
  LevelSet set = loadLevels(folder);
  for (const LevelData& l : set.levels) {
    if (!faultsOnly) out << "ok: " << Log::escaped(l.file) << "\n";
  }
  for (const DataFileError& e : set.faults)
    out << "fault: " << Log::escaped(e.text()) << "\n";
  int faults = static_cast<int>(set.faults.size());
  std::filesystem::path intro = folder / "intro.json";
  IntroData introData;
  if (auto e = loadIntro(intro, introData)) {
    out << "fault: " << Log::escaped(e->text()) << "\n";
    ++faults;
  } else if (!faultsOnly) {
    out << "ok: " << Log::escaped(intro.string()) << "\n";
  }
  return faults;
}

}  // namespace ape
