/*
 * Runs checkData against the game's content and against copies damaged in one place, comparing its
 * return value and the text it writes to the stream. The damaged runs share one pattern: a
 * ContentCopy duplicates the data and points APETRUCK_CONTENT_DIR at it, the test spoils one file
 * there, and checkData then has to return 1 and print the expected fragment. The environment
 * variable is the only link between the copy and the check, so the copy must outlive the call.
 * Small helpers build faulty JSON either from a minimal template or by editing the shipped text,
 * which keeps the rest of the file valid.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "app/data_check.h"

namespace ape::test {
namespace {

namespace fs = std::filesystem;

// A copy of the game's data with files replaced, used through APETRUCK_CONTENT_DIR.
struct ContentCopy {
  // The process id keeps test processes running side by side apart. Within one process every copy
  // has the same path, so two must not be alive at once.
  fs::path dir = fs::temp_directory_path() / ("apetruck-content-" + std::to_string(::getpid()));
  ContentCopy() {
    // Clears what a crashed run with the same process id may have left; fs::copy without an
    // overwrite option fails on files that already exist.
    fs::remove_all(dir);
    fs::copy(APETRUCK_DATA_DIR, dir, fs::copy_options::recursive);
    // The last argument makes setenv replace a value already present in the environment.
    setenv("APETRUCK_CONTENT_DIR", dir.c_str(), 1);
  }
  // The variable goes first, so it never names a folder that has been deleted. remove_all deletes
  // a symbolic link itself, not what it points to.
  ~ContentCopy() {
    unsetenv("APETRUCK_CONTENT_DIR");
    fs::remove_all(dir);
  }
  // The temporary stream closes at the end of the statement, so the text is on disk before
  // checkData runs. The text ends at its first zero byte, so binary content can't go through here.
  void write(const char* name, const char* text) { std::ofstream(dir / name) << text; }
};

// Makes no ContentCopy, so the check reads the content it finds by default. The second expectation
// shows that a clean run still names the files it looked at.
TEST(DataCheckTest, TheShippedDataIsSound) {
  std::ostringstream out;
  EXPECT_EQ(checkData(out), 0) << out.str();
  EXPECT_NE(out.str().find("vehicles.json"), std::string::npos);
}

// The shipped ads.json with the line of one "houseAds" key replaced (or a key added).
std::string adsWith(const std::string& key, const std::string& line) {
  std::ifstream in(fs::path(APETRUCK_DATA_DIR) / "ads.json");
  std::stringstream text;
  text << in.rdbuf();
  std::string s = text.str();
  // The quotes and colon are part of the search, so "fillRat" doesn't match inside "fillRate" and
  // counts as a new key.
  std::size_t at = s.find("\"" + key + "\":");
  if (at == std::string::npos) {
    // 13 is the length of the searched text, from the first quote to the brace, so the new line
    // lands just inside the object. The comma added after it joins it to the keys that follow.
    at = s.find("\"houseAds\": {") + 13;
    return s.insert(at, "\n    " + line + ",");
  }
  // The old value ends at the first comma, newline or closing brace, which suits plain numbers and
  // words; a list would be cut at its first comma.
  std::size_t end = s.find_first_of(",\n}", at);
  return s.replace(at, end - at, line);
}

// A vehicle_models.json with one model, of the first vehicle, of one part with `fields`.
std::string modelWith(const std::string& fields) {
  // `fields` follows a comma, so it must hold at least one JSON member. The tail closes the part,
  // the parts list, the model, the models list and the root, in that order.
  return R"({"models": [{"vehicle": "Ape Hauler", "parts": [{"shape": "box", "at": [0, 0, 0], )" +
         fields + "}]}]}";
}

// The shipped vehicle_models.json with the first `from` replaced by `to`.
std::string shippedModelsWith(const std::string& from, const std::string& to) {
  std::ifstream in(fs::path(APETRUCK_DATA_DIR) / "vehicle_models.json");
  std::stringstream text;
  text << in.rdbuf();
  std::string s = text.str();
  // `from` must occur in the file: otherwise find gives npos and replace throws std::out_of_range.
  return s.replace(s.find(from), from.size(), to);
}

TEST(DataCheckTest, FaultsNameTheFileAndThePath) {
  struct Case {
    const char* file;
    std::string text;
    const char* expected;
  };
  // Each expected text is a fragment, so a case may leave out the file name or the end of the
  // message. The values sit just past a rule where they can: slopes 0.6 and 0.5 add up to 1.1 on a
  // part of length 1, and in [3, 11] only index 1 is reported.
  for (const Case& c :
       {Case{"vehicles.json", R"({"vehicles": [{"name": "T", "mass": -5}]})",
             "vehicles.json: /vehicles/0/mass: must be between"},
        Case{"vehicles.json", R"({"vehicles": [{"name": "T", "bodySize": [1, 2]}]})",
             "/vehicles/0/bodySize: must be a list of 3 values"},
        Case{"vehicles.json", "{ not json", "vehicles.json: is not valid JSON"},
        Case{"controls.json", R"({"keys": {"banana": "HUD/Accel"}})",
             "controls.json: /keys/banana: is not a known key"},
        Case{"sounds/click.wav", "not a wave", "is not a WAV file"},
        // Nonsense that used to pass.
        Case{"ads.json", R"({"adIds": {}, "houseAds": {"fillRate": 1e308}})",
             "ads.json: /adIds/TestMode: is missing"},
        Case{"ads.json", adsWith("fillRate", R"("fillRate": 1e308)"),
             "ads.json: /houseAds/fillRate: must be between 0 and 1"},
        Case{"ads.json", adsWith("latencySeconds", R"("latencySeconds": -1)"),
             "ads.json: /houseAds/latencySeconds: must be between 0 and 3600"},
        Case{"ads.json", adsWith("fillRat", R"("fillRat": 1)"),
             "/houseAds/fillRat: is not a known key; did you mean \"fillRate\"?"},
        Case{"vehicles.json", R"({"vehicles": [{"name": "T", "bodySize": [0, 0, 0]}]})",
             "vehicles.json: /vehicles/0/bodySize/0: must be between 0.2 and 20"},
        Case{"vehicles.json", R"({"vehicles": [{"name": "T", "mas": 1500}]})",
             "/vehicles/0/mas: is not a known key; did you mean \"mass\"?"},
        Case{"vehicles.json", R"({"vehicles": [{"name": "T", "maxSteerAngel": 20}]})",
             "did you mean \"maxSteerAngle\"?"},
        Case{"vehicles.json", R"({"vehicles": [{"name": ""}]})",
             "/vehicles/0/name: must not be empty"},
        Case{"device.json", R"({"appIdentifier": ""})",
             "device.json: /appIdentifier: must not be empty"},
        Case{"device.json", R"({})", "device.json: /appIdentifier: is missing"},
        Case{"controls.json", R"({"keys": {"w": ""}})", "/keys/w: must not be empty"},
        Case{"economy.json", R"({"luckyLevel": [3]})",
             "economy.json: /luckyLevel: is not a known key; did you mean \"luckyLevels\"?"},
        Case{"economy.json", R"({"luckyLevels": [3, 11]})", "economy.json: /luckyLevels/1:"},
        Case{"economy.json", R"({"dailyRewards": [1, 2]})", "economy.json: /dailyRewards:"},
        // A vehicle's look: parts in known colour groups, with a size, and a model of
        // every vehicle.
        Case{"vehicle_models.json", modelWith(R"("group": "pant", "size": [1, 1, 1])"),
             "vehicle_models.json: /models/0/parts/0/group: \"pant\" is no colour group; "
             "did you mean \"paint\"?"},
        Case{"vehicle_models.json", modelWith(R"("group": "paint", "size": [1, 0, 1])"),
             "/models/0/parts/0/size/1: must be above 0"},
        Case{"vehicle_models.json",
             modelWith(
                 R"("group": "paint", "size": [1, 1, 1], "slopeFront": 0.6, "slopeBack": 0.5)"),
             "/models/0/parts/0: slopeFront and slopeBack together must be less than the length"},
        Case{"vehicle_models.json",
             modelWith(R"("group": "paint", "size": [1, 1, 1], "mirorr": true)"),
             "/models/0/parts/0/mirorr: is not a known key; did you mean \"mirror\"?"},
        Case{"vehicle_models.json", modelWith(R"("group": "paint", "size": [1, 1, 1])"),
             "vehicle_models.json: /models: no model of vehicle \"Jungle Runner\""},
        Case{"vehicle_models.json", shippedModelsWith("\"ape_gorilla\"", "\"civilian_red\""),
             "/models/0/crew/0/look: \"civilian_red\" is no ape of characters.json"},
        // The level characters' tuning: known keys, numbers in range, looks of the kind.
        Case{"characters_level.json", R"({"civilians": {"walkSped": 1.3}})",
             "characters_level.json: /civilians/walkSped: is not a known key; did you mean "
             "\"walkSpeed\"?"},
        Case{"characters_level.json", R"({"soldiers": {"dwell": "long"}})",
             "characters_level.json: /soldiers/dwell: "},
        Case{"characters_level.json", R"({"soldiers": {"dwell": 1.5}})",
             "characters_level.json: /soldiers/dwell: "},
        Case{"characters_level.json", R"({"civilians": {"strollEvery": 1.5}})",
             "characters_level.json: /civilians/strollEvery: "},
        Case{"characters_level.json", R"({"civilians": {"looks": ["civilian_red", 4]}})",
             "characters_level.json: /civilians/looks/1: "},
        Case{"characters_level.json", R"({"civilians": {"looks": ["soldier_olive"]}})",
             "characters_level.json: /civilians/looks/0: \"soldier_olive\" is no civilian of "
             "characters.json"},
        // Key names from the file reach the terminal escaped.
        Case{"controls.json", "{\"keys\": {\"\\u001b[2J\": \"HUD/Accel\"}}",
             "/keys/\\x1b[2J: is not a known key"}}) {
    // A new copy for each case, removed at the end of the pass, so one case's fault can't show up
    // in the next.
    ContentCopy content;
    content.write(c.file, c.text.c_str());
    std::ostringstream out;
    EXPECT_EQ(checkData(out), 1) << c.file << ": " << c.expected;
    EXPECT_NE(out.str().find(c.expected), std::string::npos) << out.str();
  }
}

// Files the check used to skip, so a fault in them passed and showed only at run time.
TEST(DataCheckTest, EveryFileTheGameReadsIsChecked) {
  struct Case {
    const char* file;
    std::string text;
    const char* expected;
  };
  std::string mesh;
  {
    // Read as binary, since the digest covers exact bytes.
    std::ifstream in(fs::path(APETRUCK_DATA_DIR) / "navmesh" / "navmesh-db3571f7e605d061.bin",
                     std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    mesh = bytes.str();
  }
  // Stops here if the file couldn't be read: the edit below needs a real byte in the middle.
  ASSERT_GT(mesh.size(), 1000u);
  std::string edited = mesh;
  // Flips one bit and keeps the length, so the size can't give the change away.
  edited[mesh.size() / 2] ^= 1;
  // The mesh is tried three ways: altered under its own name, cut to four bytes, and intact under
  // a wrong name. The last adds a file beside the shipped one, and the message must give the name
  // that the content calls for.
  for (const Case& c : {
           Case{"menu.json", "{\"title\": \"Ape", "menu.json: is not valid JSON"},
           Case{"characters_traffic.json",
                "{\"length\": ", "characters_traffic.json: is not valid"},
           Case{"characters_traffic.json", "{\"speed\": 500}",
                "characters_traffic.json: /speed: must be between"},
           Case{"navmesh/navmesh-db3571f7e605d061.bin", edited, "does not match its digest"},
           Case{"navmesh/navmesh-db3571f7e605d061.bin", "NAV1", "too short"},
           Case{"navmesh/navmesh-0000000000000001.bin", mesh, "is not named navmesh-db35"},
           Case{"fonts/DejaVuSans.ttf", "not a font", "is not a usable TrueType font"},
           Case{"fonts/Quicksand-Bold.ttf", "not a font", "is not a usable TrueType font"},
           Case{"ui/icons.json",
                "{\"image\": \"icons.png\", \"icons\": {\"star\": [0, 0, 9000, 1]}}",
                "icons.json: icons.star is not [x, y, width, height] inside"},
           Case{"ui/icons.png", "not an image", "icons.png is not a PNG image"},
       }) {
    SCOPED_TRACE(c.file);
    ContentCopy content;
    // Streams the whole std::string, so zero bytes inside the mesh survive, which
    // ContentCopy::write would not allow.
    std::ofstream(content.dir / c.file, std::ios::binary | std::ios::trunc) << c.text;
    std::ostringstream out;
    EXPECT_EQ(checkData(out), 1);
    EXPECT_NE(out.str().find(c.expected), std::string::npos) << out.str();
  }
}

// Something other than a file in a content file's place used to abort the check and the game
// (a folder made the stream throw) or hang them (a pipe); each is now one fault line.
TEST(DataCheckTest, AContentFileThatIsNotAFileIsAFault) {
  struct Case {
    const char* file;
    std::function<void(const fs::path&)> make;
    const char* expected;
  };
  auto folder = [](const fs::path& p) { fs::create_directories(p); };
  // ASSERT_EQ leaves only this lambda when it fails, so the case still goes on to checkData.
  // Opening a pipe for reading normally waits for a writer, and none ever comes here.
  auto pipe = [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); };
  // Reading /dev/zero never reaches an end, so the check has to look at what the link leads to
  // before reading it.
  auto zero = [](const fs::path& p) { fs::create_symlink("/dev/zero", p); };
  for (const Case& c : {
           Case{"economy.json", folder, "economy.json: is a folder"},
           Case{"sounds/horn.wav", folder, "horn.wav is a folder"},
           Case{"menu.json", pipe, "menu.json: is a pipe"},
           Case{"levels/1_3.json", pipe, "1_3.json: is a pipe"},
           Case{"sounds/click.wav", zero, "click.wav is a device"},
           Case{"navmesh/navmesh-db3571f7e605d061.bin", pipe, "is a pipe"},
           Case{"fonts/DejaVuSans.ttf", pipe, "DejaVuSans.ttf: is not a usable"},
       }) {
    SCOPED_TRACE(c.file);
    ContentCopy content;
    // The original must go first: mkfifo and create_symlink both fail on a path that exists, and
    // create_directories can't turn a file into a folder.
    fs::remove(content.dir / c.file);
    c.make(content.dir / c.file);
    std::ostringstream out;
    // Returning at all is part of what is tested, as no time limit is set here: a check that
    // waited on the pipe would hang the test.
    EXPECT_EQ(checkData(out), 1);
    EXPECT_NE(out.str().find(c.expected), std::string::npos) << out.str();
  }
}

}  // namespace
}  // namespace ape::test
