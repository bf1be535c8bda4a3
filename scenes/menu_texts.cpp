/*
 * Reads the menu wording from a JSON document into a MenuTexts that already holds the built-in
 * values, so a key that is absent changes nothing. loadMenuTexts fills a private copy and hands it
 * over only after the last check, which makes a load all or nothing. menuTexts relies on that:
 * after a fault it can return its own object as it stands.
 */
#include "scenes/menu_texts.h"

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/device/json_file.h"
#include "scenes/content.h"

namespace ape {

std::optional<DataFileError> loadMenuTexts(const std::filesystem::path& file, MenuTexts& out) {
  nlohmann::json doc;
  if (auto e = readJsonObject(file, doc)) return e;
  MenuTexts t;
  auto fault = [&](const std::string& path, const std::string& message) {
    return DataFileError{file.string(), path, message};
  };
  // An absent key counts as success and leaves the field alone, while a present key of another
  // type is a fault. The caller passes the parent's path, so the report can name the exact spot,
  // such as /addresses/appDetails.
  auto text = [&](const nlohmann::json& obj, const char* key, std::string& field,
                  const std::string& path) -> std::optional<DataFileError> {
    if (!obj.contains(key)) return std::nullopt;
    if (!obj[key].is_string()) return fault(path + "/" + key, "expected a text");
    field = obj[key].get<std::string>();
    return std::nullopt;
  };
  // Pairs a key with a pointer to member, so a further top-level text needs just one more row in
  // the table.
  struct Field {
    const char* key;
    std::string MenuTexts::*field;
  };
  const Field fields[] = {
      {"title", &MenuTexts::title},
      {"splashCaption", &MenuTexts::splashCaption},
      {"modeTitle", &MenuTexts::modeTitle},
      {"levelTitle", &MenuTexts::levelTitle},
      {"vehicleTitle", &MenuTexts::vehicleTitle},
      {"levelDescription", &MenuTexts::levelDescription},
      {"kidnappingDescription", &MenuTexts::kidnappingDescription},
      {"storeText", &MenuTexts::storeText},
      {"moreGamesText", &MenuTexts::moreGamesText},
  };
  for (const Field& f : fields) {
    if (auto e = text(doc, f.key, t.*f.field, "")) return e;
  }
  if (doc.contains("modes")) {
    const auto& modes = doc["modes"];
    // A list that is present must replace all three names; two entries are a fault, not a partial
    // override.
    if (!modes.is_array() || modes.size() != 3) return fault("/modes", "expected three texts");
    for (std::size_t i = 0; i < 3; ++i) {
      if (!modes[i].is_string()) return fault("/modes/" + std::to_string(i), "expected a text");
      t.modes[i] = modes[i].get<std::string>();
    }
  }
  if (doc.contains("kidnappingLevels")) {
    const auto& lists = doc["kidnappingLevels"];
    if (!lists.is_array() || lists.size() != 3)
      return fault("/kidnappingLevels", "expected three lists of level numbers");
    for (std::size_t m = 0; m < 3; ++m) {
      std::string path = "/kidnappingLevels/" + std::to_string(m);
      if (!lists[m].is_array()) return fault(path, "expected a list of level numbers");
      for (std::size_t i = 0; i < lists[m].size(); ++i) {
        const auto& n = lists[m][i];
        // The outer index is the mode and the inner one the position in its list, so an 11 placed
        // third in the second list is reported at /kidnappingLevels/1/2. Empty lists pass, and
        // repeated numbers are kept.
        if (!n.is_number_integer() || n.get<int>() < 1 || n.get<int>() > 10)
          return fault(path + "/" + std::to_string(i), "expected a level number from 1 to 10");
        t.kidnappingLevels[m].push_back(n.get<int>());
      }
    }
  }
  if (doc.contains("addresses")) {
    const auto& a = doc["addresses"];
    if (!a.is_object()) return fault("/addresses", "expected an object");
    if (auto e = text(a, "appDetails", t.appDetails, "/addresses")) return e;
    if (auto e = text(a, "publisherPage", t.publisherPage, "/addresses")) return e;
    if (auto e = text(a, "privacyPolicy", t.privacyPolicy, "/addresses")) return e;
  }
  out = std::move(t);
  return std::nullopt;
}

MenuTexts menuTexts() {
  MenuTexts t;
  if (auto e = loadMenuTexts(Content::file("menu.json"), t))
    Log::error(e->text(), "; using the built-in menu texts");
  return t;
}

}  // namespace ape
