/*
 * Loads the ad settings in two stages: the file is parsed into a JSON tree, then a reader checks
 * fixed keys one by one and fills a local copy. The reader remembers only the first fault, which
 * ends the load. The component's fields are assigned after the last key has passed.
 */
#include "ads/ad_ids_manager.h"

#include "platform/device/json_file.h"

#include <nlohmann/json.hpp>

namespace ape {
namespace {

using nlohmann::json;

// Reads the keys of one JSON object into fields, stopping at the first fault.
class KeyReader {
 public:
  // Holds a reference to the JSON object, so the parsed tree must outlive the reader.
  KeyReader(std::string file, std::string pointer, const json& object)
      : file_(std::move(file)), pointer_(std::move(pointer)), object_(object) {}

  // Once this is set, find returns null, so later reads leave their outputs alone and the caller
  // needs to test it only once, at the end.
  std::optional<DataFileError> error;

  void boolean(const char* key, bool& out, bool required) {
    // Null means absent or already failed; find has recorded the error if there was one to record.
    if (const json* v = find(key, required)) {
      if (v->is_boolean()) {
        out = v->get<bool>();
      } else {
        fail(key, "expected true or false");
      }
    }
  }
  void text(const char* key, std::string& out, bool required) {
    if (const json* v = find(key, required)) {
      if (v->is_string()) {
        out = v->get<std::string>();
      } else {
        fail(key, "expected a string");
      }
    }
  }
  void texts(const char* key, std::vector<std::string>& out, bool required) {
    if (const json* v = find(key, required)) {
      if (!v->is_array()) return fail(key, "expected an array of strings");
      // Gathered apart from the output, so a bad element does not leave half a list behind.
      std::vector<std::string> items;
      for (std::size_t i = 0; i < v->size(); ++i) {
        if (!(*v)[i].is_string()) {
          // A number as the third element of "sku" gives the path "/adIds/sku/2".
          return fail(std::string(key) + "/" + std::to_string(i), "expected a string");
        }
        items.push_back((*v)[i].get<std::string>());
      }
      out = std::move(items);
    }
  }
  void position(const char* key, BannerPosition& out, bool required) {
    if (const json* v = find(key, required)) {
      if (v->is_string() && v->get<std::string>() == "Top") {
        out = BannerPosition::Top;
      } else if (v->is_string() && v->get<std::string>() == "Bottom") {
        out = BannerPosition::Bottom;
      } else {
        fail(key, "expected \"Top\" or \"Bottom\"");
      }
    }
  }

 private:
  const json* find(const char* key, bool required) {
    if (error) return nullptr;
    // A key present with a JSON null is found here and then fails the caller's type check; it does
    // not count as absent.
    auto it = object_.find(key);
    if (it == object_.end()) {
      if (required) fail(key, "missing");
      return nullptr;
    }
    return &*it;
  }
  void fail(const std::string& key, const char* message) {
    if (!error) error = DataFileError{file_, pointer_ + "/" + key, message};
  }

  std::string file_;
  std::string pointer_;
  const json& object_;
};

}  // namespace

std::optional<DataFileError> AdIdsManager::loadFrom(const std::filesystem::path& file) {
  const std::string name = file.string();
  json root;
  if (auto error = readJsonObject(file, root)) return error;
  auto ids = root.find("adIds");
  if (ids == root.end()) return DataFileError{name, "/adIds", "missing"};
  if (!ids->is_object()) return DataFileError{name, "/adIds", "expected an object"};

  // Read into a copy, so a fault leaves the component as it was.
  struct Values {
    // The initialiser below is positional, so its order must match these members. A new setting
    // also needs a read and an assignment further down.
    bool TestMode, notUsingInApps, UsingBanner;
    std::string BannerPlacemenId;
    BannerPosition bannerPosition;
    std::string uAdsKey, lSdkKey, iUserId, iAppKey, appID, appSignature, inAppKey;
    std::vector<std::string> sku;
  } v{TestMode, notUsingInApps, UsingBanner, BannerPlacemenId, bannerPosition, uAdsKey, lSdkKey,
      iUserId,  iAppKey,        appID,       appSignature,     inAppKey,       sku};
  KeyReader r(name, "/adIds", *ids);
  r.boolean("TestMode", v.TestMode, true);
  r.boolean("notUsingInApps", v.notUsingInApps, false);
  r.boolean("UsingBanner", v.UsingBanner, false);
  r.text("BannerPlacemenId", v.BannerPlacemenId, true);
  r.position("bannerPosition", v.bannerPosition, true);
  r.text("uAdsKey", v.uAdsKey, true);
  r.text("lSdkKey", v.lSdkKey, true);
  r.text("iUserId", v.iUserId, true);
  r.text("iAppKey", v.iAppKey, true);
  r.text("appID", v.appID, false);
  r.text("appSignature", v.appSignature, false);
  r.text("inAppKey", v.inAppKey, false);
  r.texts("sku", v.sku, false);
  if (r.error) return r.error;

  // Nothing from here on can report a fault, so the fields change together.
  TestMode = v.TestMode;
  notUsingInApps = v.notUsingInApps;
  UsingBanner = v.UsingBanner;
  BannerPlacemenId = v.BannerPlacemenId;
  bannerPosition = v.bannerPosition;
  uAdsKey = v.uAdsKey;
  lSdkKey = v.lSdkKey;
  iUserId = v.iUserId;
  iAppKey = v.iAppKey;
  appID = v.appID;
  appSignature = v.appSignature;
  inAppKey = v.inAppKey;
  sku = v.sku;
  return std::nullopt;
}

}  // namespace ape
