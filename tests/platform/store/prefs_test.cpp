/*
 * Exercises the preference store from plain reads and writes in memory up to files that are
 * locked, damaged or cut off by a killed process. Most tests open a store on a file in a temporary
 * folder, change it, close it and open it again, because only a second store proves what reached
 * the disk. Separate SQLite connections play the part of other programs, and forked children play
 * the part of a game that dies without running its destructors. Closing a store commits what is
 * pending, so the scopes and resets that end a store's life are part of what is tested. Log text
 * is checked along with the values, since each failure should be reported once.
 */
#include "platform/store/prefs.h"

#include "platform/core/game_object.h"
#include "platform/core/runtime.h"
#include "platform/store/prefs_committer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "platform/core/log.h"
#include "platform/store/clock.h"
#include "platform/store/manual_clock.h"

namespace ape {
namespace {

namespace fs = std::filesystem;

// A fresh directory under the system temp folder, removed with everything in it.
class TempDir {
 public:
  TempDir() {
    // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and the
    // finished name is read back from the same string.
    std::string pattern = (fs::temp_directory_path() / "apetruck-prefs-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempDir() {
    // The overload with an error code does not throw when removal fails, which matters because an
    // exception leaving a destructor ends the program.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  // A copy would remove the same folder a second time, possibly while the first owner still uses
  // it.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// A file that cannot be opened reads as an empty string, so comparisons with expected bytes fail
// without an error of their own.
std::string readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Moves on by one character after each hit, so overlapping matches count: "aa" is found twice in
// "aaa".
int countOf(const std::string& text, std::string_view needle) {
  int count = 0;
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) {
    ++count;
  }
  return count;
}

void writeBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Runs SQL on the file through a separate connection, as another program would.
void execRaw(const fs::path& path, const char* sql) {
  sqlite3* db = nullptr;
  // A fatal assertion returns from the function, so helpers that use one must return void.
  // sqlite3_open creates the database when it is missing, which the broken-file table relies on.
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
  EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

// Tests install clocks and stores that are their own locals, and these are gone once the body
// ends. TearDown removes the pointers so the next test does not start with a dangling one. The
// member order counts too: file_ is built from dir_.
class PrefsFileTest : public ::testing::Test {
 protected:
  void TearDown() override {
    Clock::install(nullptr);
    Prefs::install(nullptr);
  }

  TempDir dir_;
  fs::path file_ = dir_.path() / "prefs.db";
};

// One stored value of any type; the table below covers the edges of each type.
struct Stored {
  std::string key;
  std::variant<int32_t, float, std::string> value;
};

// The values sit at the edges of each type. A third has no exact decimal form, the string with a
// nul needs its length of 3 given or it would end after "a", and the quoted key and value would
// break SQL that was pasted together from text.
std::vector<Stored> edgeValues() {
  using L = std::numeric_limits<float>;
  return {
      {"zero", 0},
      {"min", std::numeric_limits<int32_t>::min()},
      {"max", std::numeric_limits<int32_t>::max()},
      {"third", 1.0f / 3.0f},
      {"negative zero", -0.0f},
      {"infinity", L::infinity()},
      {"smallest", L::denorm_min()},
      {"largest", L::max()},
      {"empty", std::string()},
      {"utf8", std::string("Gr\xC3\xBC\xC3\x9F dich \xF0\x9F\x90\x92")},
      {"embedded nul", std::string("a\0b", 3)},
      {"", std::string("value under an empty key")},
      {"it's \"quoted\"; DROP TABLE prefs", std::string("'); --")},
  };
}

void writeAll(Prefs& prefs, const std::vector<Stored>& values) {
  // A variant holds one alternative at a time, so only one of the three branches writes.
  for (const Stored& v : values) {
    if (const auto* i = std::get_if<int32_t>(&v.value)) prefs.setInt(v.key, *i);
    if (const auto* f = std::get_if<float>(&v.value)) prefs.setFloat(v.key, *f);
    if (const auto* s = std::get_if<std::string>(&v.value)) prefs.setString(v.key, *s);
  }
}

void expectAll(const Prefs& prefs, const std::vector<Stored>& values) {
  for (const Stored& v : values) {
    SCOPED_TRACE("key \"" + v.key + "\"");
    EXPECT_TRUE(prefs.hasKey(v.key));
    if (const auto* i = std::get_if<int32_t>(&v.value)) {
      // The fallbacks differ from every value in the table, so a key that is missing or has the
      // wrong type cannot pass by accident.
      EXPECT_EQ(prefs.getInt(v.key, -7), *i);
    } else if (const auto* f = std::get_if<float>(&v.value)) {
      // Bitwise, so -0.0 and 0.0 are told apart.
      const float read = prefs.getFloat(v.key, -7.0f);
      EXPECT_EQ(std::memcmp(&read, f, sizeof read), 0) << read << " vs " << *f;
    } else {
      EXPECT_EQ(prefs.getString(v.key, "fallback"), std::get<std::string>(v.value));
    }
  }
}

// A memory store accepts a commit and reports success although nothing is kept, so callers need
// not treat it differently.
TEST(PrefsTest, MemoryStoreRoundTripsEveryType) {
  auto prefs = Prefs::openMemory();
  writeAll(*prefs, edgeValues());
  expectAll(*prefs, edgeValues());
  EXPECT_TRUE(prefs->commit());
  expectAll(*prefs, edgeValues());
  EXPECT_FALSE(prefs->isPersistent());
}

TEST_F(PrefsFileTest, ValuesSurviveReopening) {
  {
    auto prefs = Prefs::openFile(file_);
    ASSERT_TRUE(prefs->isPersistent());
    writeAll(*prefs, edgeValues());
    ASSERT_TRUE(prefs->commit());
  }
  auto reopened = Prefs::openFile(file_);
  expectAll(*reopened, edgeValues());

  // SQLite turns a NaN bound as a real into NULL, so getting one back deserves a check. It also
  // needs isnan, because NaN never equals itself.
  reopened->setFloat("nan", std::numeric_limits<float>::quiet_NaN());
  reopened->setInt("third", 3);  // was a float
  ASSERT_TRUE(reopened->commit());
  // Closes the store first, so the third one reads the file and not a state shared with an open
  // store.
  reopened.reset();

  auto third = Prefs::openFile(file_);
  EXPECT_TRUE(std::isnan(third->getFloat("nan")));
  EXPECT_EQ(third->getInt("third"), 3);
  // The key now holds an integer. The old float must be gone, so reading it as a float gives the
  // fallback.
  EXPECT_EQ(third->getFloat("third", -1.0f), -1.0f);
}

TEST(PrefsTest, MissingKeysAndOtherTypesReadTheFallback) {
  auto prefs = Prefs::openMemory();
  EXPECT_EQ(prefs->getInt("missing"), 0);
  EXPECT_EQ(prefs->getInt("missing", 42), 42);
  EXPECT_EQ(prefs->getFloat("missing"), 0.0f);
  EXPECT_EQ(prefs->getFloat("missing", 2.5f), 2.5f);
  EXPECT_EQ(prefs->getString("missing"), "");
  EXPECT_EQ(prefs->getString("missing", "none"), "none");

  // Each type stores a form of 3, so a lookup that ignored the type or converted the value would
  // return something other than the fallback.
  prefs->setInt("int", 3);
  prefs->setFloat("float", 3.0f);
  prefs->setString("string", "3");
  // No conversion between types, even when the value would convert cleanly.
  EXPECT_EQ(prefs->getFloat("int", -1.0f), -1.0f);
  EXPECT_EQ(prefs->getString("int", "x"), "x");
  EXPECT_EQ(prefs->getInt("float", -1), -1);
  EXPECT_EQ(prefs->getString("float", "x"), "x");
  EXPECT_EQ(prefs->getInt("string", -1), -1);
  EXPECT_EQ(prefs->getFloat("string", -1.0f), -1.0f);
}

// A getter alone cannot tell a stored 0 from a missing key, since 0 is also the default fallback.
// Only hasKey can.
TEST(PrefsTest, HasKeyTellsStoredZeroFromMissing) {
  auto prefs = Prefs::openMemory();
  EXPECT_FALSE(prefs->hasKey("score"));
  prefs->setInt("score", 0);
  prefs->setFloat("speed", 0.0f);
  prefs->setString("name", "");
  EXPECT_TRUE(prefs->hasKey("score"));
  EXPECT_TRUE(prefs->hasKey("speed"));
  EXPECT_TRUE(prefs->hasKey("name"));
  // Keys are case-sensitive.
  EXPECT_FALSE(prefs->hasKey("Score"));
  prefs->setInt("Score", 9);
  EXPECT_EQ(prefs->getInt("score", -1), 0);
  EXPECT_EQ(prefs->getInt("Score", -1), 9);
}

TEST_F(PrefsFileTest, CommitWritesChangedKeysInOneTransaction) {
  auto prefs = Prefs::openFile(file_);
  EXPECT_TRUE(prefs->commit());
  EXPECT_EQ(prefs->commitCount(), 0) << "nothing changed, so nothing to write";

  for (int frame = 0; frame < 100; ++frame) {
    prefs->setInt("frame", frame);
    prefs->setFloat("distance", frame * 0.5f);
    prefs->setString("driver", "Ape");
  }
  // A hundred rounds touch the same three keys, and a later value replaces the pending one, so
  // three entries wait and not three hundred.
  EXPECT_EQ(prefs->pendingCount(), 3u);
  EXPECT_TRUE(prefs->commit());
  EXPECT_EQ(prefs->commitCount(), 1);
  EXPECT_EQ(prefs->pendingCount(), 0u);

  // Writing the values the keys already hold changes nothing.
  prefs->setInt("frame", 99);
  prefs->setString("driver", "Ape");
  EXPECT_EQ(prefs->pendingCount(), 0u);
  EXPECT_TRUE(prefs->commit());
  EXPECT_EQ(prefs->commitCount(), 1);

  // 0.0 and -0.0 compare equal but are different values.
  prefs->setFloat("distance", 0.0f);
  prefs->setFloat("distance", -0.0f);
  EXPECT_EQ(prefs->pendingCount(), 1u);
}

// The open store does not look at the file again between commits. If a commit wrote all known
// keys, it would put back its own 1 over the other writer's 2.
TEST_F(PrefsFileTest, CommitLeavesUnchangedKeysAlone) {
  {
    auto prefs = Prefs::openFile(file_);
    prefs->setInt("mine", 1);
    prefs->setInt("theirs", 1);
    ASSERT_TRUE(prefs->commit());

    // Another writer changes a key this store did not touch since; the next commit
    // must write only this store's changes.
    execRaw(file_, "UPDATE prefs SET value = 2 WHERE key = 'theirs'");
    prefs->setInt("mine", 5);
    ASSERT_TRUE(prefs->commit());
  }
  auto reopened = Prefs::openFile(file_);
  EXPECT_EQ(reopened->getInt("mine"), 5);
  EXPECT_EQ(reopened->getInt("theirs"), 2);
}

TEST_F(PrefsFileTest, FailedCommitKeepsChangesAndRetries) {
  auto prefs = Prefs::openFile(file_);
  prefs->setInt("coins", 10);
  ASSERT_TRUE(prefs->commit());

  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file_.c_str(), &other), SQLITE_OK);
  // BEGIN IMMEDIATE takes SQLite's write lock at once and holds it until the COMMIT below, so both
  // commits in between must fail.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

  LogCapture log;
  prefs->setInt("coins", 20);
  prefs->setString("car", "pickup");
  EXPECT_FALSE(prefs->commit());
  EXPECT_FALSE(prefs->commit());
  EXPECT_TRUE(log.contains("error: prefs: could not save 2 changed entries"));
  EXPECT_TRUE(log.contains("database is locked"));
  // The first and the last match share a position only when there is a single one, so the second
  // failure added no error.
  EXPECT_EQ(log.text().find("error:"), log.text().rfind("error:")) << "repeats are not errors";
  EXPECT_EQ(prefs->pendingCount(), 2u);
  // Reads come from the store's own state, so the new value is visible even while it cannot be
  // saved.
  EXPECT_EQ(prefs->getInt("coins"), 20);

  ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
  EXPECT_TRUE(prefs->commit());
  EXPECT_EQ(prefs->pendingCount(), 0u);
  EXPECT_TRUE(log.contains("after 2 failed attempts"));
  prefs.reset();

  auto reopened = Prefs::openFile(file_);
  EXPECT_EQ(reopened->getInt("coins"), 20);
  EXPECT_EQ(reopened->getString("car"), "pickup");
}

TEST_F(PrefsFileTest, DestructorCommitsPendingChanges) {
  // The temporary store dies at the end of the statement, and its destructor does the saving. The
  // next line therefore opens a closed and complete file.
  Prefs::openFile(file_)->setString("last mission", "harbour");
  EXPECT_EQ(Prefs::openFile(file_)->getString("last mission"), "harbour");
}

TEST_F(PrefsFileTest, CreatesMissingParentFolders) {
  const fs::path nested = dir_.path() / "save" / "profile 1" / "prefs.db";
  Prefs::openFile(nested)->setInt("a", 1);
  EXPECT_TRUE(fs::is_regular_file(nested));
  EXPECT_EQ(Prefs::openFile(nested)->getInt("a"), 1);
}

TEST_F(PrefsFileTest, FileUsesTheDocumentedSchema) {
  {
    auto prefs = Prefs::openFile(file_);
    prefs->setInt("i", 1);
    prefs->setFloat("f", 1.0f);
    prefs->setString("s", "1");
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* query = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db,
                               "SELECT key, type, typeof(value), (SELECT user_version FROM "
                               "pragma_user_version) FROM prefs ORDER BY key",
                               -1, &query, nullptr),
            SQLITE_OK);
  std::string rows;
  while (sqlite3_step(query) == SQLITE_ROW) {
    for (int c = 0; c < 4; ++c) {
      rows += reinterpret_cast<const char*>(sqlite3_column_text(query, c));
      rows += c == 3 ? ";" : ",";
    }
  }
  sqlite3_finalize(query);
  sqlite3_close(db);
  // The rows read: type codes 1, 2 and 3 are int, float and string, kept as integer, real and
  // text, and the final 1 of each row is user_version. The codes are on players' disks, so
  // changing them would break stores already written.
  EXPECT_EQ(rows, "f,2,real,1;i,1,integer,1;s,3,text,1;");
}

TEST_F(PrefsFileTest, RowsThatDoNotMatchTheirTypeAreSkipped) {
  // This first store creates the table that the raw INSERT statements need.
  Prefs::openFile(file_)->setInt("good", 1);
  // Each row breaks one rule: 9 is no known type code, 'one' is text under the int code,
  // 4294967296 is two to the 32nd and does not fit an int32_t, and a blob is no string.
  execRaw(file_,
          "INSERT INTO prefs VALUES('unknown type', 9, 1);"
          "INSERT INTO prefs VALUES('int as text', 1, 'one');"
          "INSERT INTO prefs VALUES('too big', 1, 4294967296);"
          "INSERT INTO prefs VALUES('string as blob', 3, x'00ff');");
  LogCapture log;
  auto prefs = Prefs::openFile(file_);
  EXPECT_EQ(prefs->getInt("good"), 1);
  for (const char* key : {"unknown type", "int as text", "too big", "string as blob"}) {
    EXPECT_FALSE(prefs->hasKey(key)) << key;
  }
  EXPECT_TRUE(log.contains("warning: prefs: ignored 4 unreadable entries"));

  // Writing such a key replaces the bad row.
  prefs->setInt("too big", 5);
  // Closing commits the 5 over the row that was skipped at load, so such a key must be written as
  // a replacement and not as a plain insert.
  prefs.reset();
  EXPECT_EQ(Prefs::openFile(file_)->getInt("too big"), 5);
}

// Each way a file can fail to be a usable store.
struct BadFile {
  // Each entry pairs a label for the trace with a function that builds the file at the given path.
  // The functions run later, one per round, after the folder has been emptied.
  const char* name;
  std::function<void(const fs::path&)> make;
};

std::vector<BadFile> badFiles() {
  return {
      {"random bytes",
       [](const fs::path& p) {
         std::string bytes;
         // A fixed seed gives the same bytes on every run, so a failure can be repeated. The
         // arithmetic is unsigned, where wrapping around is well defined.
         unsigned x = 12345;
         for (int i = 0; i < 8192; ++i)
           bytes += static_cast<char>((x = x * 1103515245 + 12345) >> 16);
         writeBytes(p, bytes);
       }},
      {"text file", [](const fs::path& p) { writeBytes(p, "player=ape\nlevel=3\n"); }},
      {"header only",
       [](const fs::path& p) { writeBytes(p, std::string("SQLite format 3\0", 16)); }},
      {"truncated store",
       [](const fs::path& p) {
         {
           // The inner scope closes the store before the file is cut. Two thousand values of 100
           // characters make more than 200,000 bytes, so halving the file takes away many whole
           // pages.
           auto prefs = Prefs::openFile(p);
           for (int i = 0; i < 2000; ++i) {
             prefs->setString("key " + std::to_string(i), std::string(100, 'a' + i % 26));
           }
         }
         fs::resize_file(p, fs::file_size(p) / 2);
       }},
      {"wrong columns",
       [](const fs::path& p) { execRaw(p, "CREATE TABLE prefs(name TEXT, data BLOB)"); }},
      {"newer schema",
       [](const fs::path& p) {
         // The table itself is valid and only the version is higher than the 1 this store writes.
         // The version alone must be enough to refuse it.
         execRaw(p,
                 "CREATE TABLE prefs(key TEXT PRIMARY KEY, type INTEGER NOT NULL, value);"
                 "PRAGMA user_version = 2");
       }},
      // Another program's database must not get our table added to it.
      {"another program's database",
       [](const fs::path& p) {
         execRaw(p,
                 "CREATE TABLE songs(title TEXT, artist TEXT);"
                 "INSERT INTO songs VALUES('Jungle', 'Apes');");
       }},
      {"our table beside another program's",
       [](const fs::path& p) {
         // Starts from a valid store and adds a foreign table and index, so finding our own table
         // is not enough to accept the file.
         Prefs::openFile(p)->setInt("key 0", 1);
         execRaw(p, "CREATE TABLE songs(title TEXT); CREATE INDEX by_title ON songs(title);");
       }},
  };
}

TEST_F(PrefsFileTest, UnreadableFileIsMovedAsideAndReplaced) {
  // A fixed time makes the new name predictable: 2024-03-10 09:05:07 becomes the suffix
  // 20240310-090507.
  ManualClock clock(DateTime(2024, 3, 10, 9, 5, 7));
  Clock::install(&clock);
  for (const BadFile& bad : badFiles()) {
    SCOPED_TRACE(bad.name);
    // An empty folder for each round keeps the expected name free, as a taken one would get a
    // number added.
    fs::remove_all(dir_.path());
    fs::create_directories(dir_.path());
    bad.make(file_);
    // Taken before the store opens the file, to prove afterwards that the move kept every byte.
    const std::string original = readBytes(file_);

    LogCapture log;
    auto prefs = Prefs::openFile(file_);
    const fs::path aside = dir_.path() / "prefs.db.corrupt-20240310-090507";
    EXPECT_EQ(countOf(log.text(), "warning: "), 1) << log.text();
    EXPECT_EQ(countOf(log.text(), "error: "), 0) << log.text();
    EXPECT_TRUE(log.contains("warning: prefs: "));
    EXPECT_TRUE(log.contains(file_.string()));
    EXPECT_TRUE(log.contains(aside.string()));
    EXPECT_TRUE(readBytes(aside) == original) << "moved-aside file differs from the original";

    ASSERT_TRUE(prefs->isPersistent());
    // Two of the bad files do hold "key 0". The replacement must start empty and not carry over
    // rows from a file that was refused.
    EXPECT_FALSE(prefs->hasKey("key 0"));
    prefs->setInt("fresh", 1);
    ASSERT_TRUE(prefs->commit());
    prefs.reset();
    EXPECT_EQ(Prefs::openFile(file_)->getInt("fresh"), 1);
  }
}

TEST_F(PrefsFileTest, MovedAsideNamesNeverCollide) {
  ManualClock clock(DateTime(2024, 3, 10, 9, 5, 7));
  Clock::install(&clock);
  for (const char* garbage : {"first", "second", "third"}) {
    // The file is written again in each round because the previous one left a valid store under
    // this name. The leading word tells the moved files apart afterwards.
    writeBytes(file_, std::string(garbage) + std::string(600, '#'));
    LogCapture log;
    Prefs::openFile(file_)->setString("written", garbage);
  }
  const std::string base = file_.string() + ".corrupt-20240310-090507";
  // The clock stands still, so all three files ask for the same name. The first gets it plain and
  // later ones count from 2, so no earlier copy is overwritten.
  EXPECT_EQ(readBytes(base).substr(0, 5), "first");
  EXPECT_EQ(readBytes(base + "-2").substr(0, 6), "second");
  EXPECT_EQ(readBytes(base + "-3").substr(0, 5), "third");
  EXPECT_FALSE(fs::exists(base + "-4"));
}

TEST_F(PrefsFileTest, UnusableLocationFallsBackToMemory) {
  struct Case {
    const char* name;
    fs::path path;
  };
  writeBytes(dir_.path() / "plain file", "not a folder");
  fs::create_directories(dir_.path() / "a folder");
  // A pipe used to block the game for ever, in the store's place or in its journal's.
  ASSERT_EQ(::mkfifo((dir_.path() / "pipe").c_str(), 0600), 0);
  fs::create_directories(dir_.path() / "journal");
  ASSERT_EQ(::mkfifo((dir_.path() / "journal" / "prefs.db-wal").c_str(), 0600), 0);
  // Reading /dev/zero never reaches an end, so following the link and loading it as a normal file
  // would not finish.
  fs::create_symlink("/dev/zero", dir_.path() / "device");
  const Case cases[] = {
      {"parent is a file", dir_.path() / "plain file" / "prefs.db"},
      {"path is a folder", dir_.path() / "a folder"},
      {"path is a pipe", dir_.path() / "pipe"},
      {"its journal is a pipe", dir_.path() / "journal" / "prefs.db"},
      {"path is a link to a device", dir_.path() / "device"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    // Each place must give a working store at once, with commits that succeed, so game code needs
    // no special path when nothing can be saved.
    auto prefs = Prefs::openFile(c.path);
    EXPECT_TRUE(log.contains("error: prefs: "));
    EXPECT_TRUE(log.contains("keeping preferences in memory only"));
    EXPECT_FALSE(prefs->isPersistent());
    prefs->setInt("still works", 4);
    EXPECT_EQ(prefs->getInt("still works"), 4);
    EXPECT_TRUE(prefs->commit());
  }
  // Whatever stood in the way belongs to the player, so unlike an unreadable store it is neither
  // moved nor changed.
  EXPECT_EQ(readBytes(dir_.path() / "plain file"), "not a folder");
  EXPECT_TRUE(fs::is_empty(dir_.path() / "a folder"));
  EXPECT_TRUE(fs::is_fifo(dir_.path() / "pipe")) << "left where it was";
}

// Holds the store's file the way another process would, until released.
class OtherConnection {
 public:
  // The SQL given here leaves a transaction open, and that transaction is what holds the lock
  // until release commits it.
  OtherConnection(const fs::path& path, const char* sql) {
    EXPECT_EQ(sqlite3_open(path.c_str(), &db_), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db_);
  }
  ~OtherConnection() { release(); }
  void release() {
    // Clearing the pointer lets the destructor follow an explicit release without closing the
    // connection twice.
    if (db_ == nullptr) return;
    sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
    db_ = nullptr;
  }

 private:
  sqlite3* db_ = nullptr;
};

// A locked file is read in SQLite's immutable mode, through a URI. The folder may be written
// any way a player writes it: a leading "//" used to make the URI name a host.
TEST_F(PrefsFileTest, ALockedFileIsReadWhateverThePathLooksLike) {
  fs::create_directories(dir_.path() / "odd %20 ?#& name");
  const fs::path odd = dir_.path() / "odd %20 ?#& name" / "prefs.db";
  // The relative row only works with this folder as the current one. The test moves back out at
  // the end, so the folder is no longer in use when the fixture removes it.
  fs::current_path(dir_.path());
  struct Case {
    const char* what;
    fs::path file;  // as given
    fs::path real;  // the same file, plainly
  };
  // The store is created and locked under the plain path and opened under the odd one, so a path
  // that resolves wrongly finds no value 7.
  const Case cases[] = {
      {"a leading double slash", "/" + file_.string(), file_},
      {"relative, with signs a URI would read", fs::path("odd %20 ?#& name") / "prefs.db", odd},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Prefs::openFile(c.real)->setInt("level reached", 7);
    OtherConnection other(c.real,
                          "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE;"
                          "SELECT count(*) FROM prefs;");
    LogCapture log;
    auto prefs = Prefs::openFile(c.file);
    EXPECT_EQ(prefs->getInt("level reached"), 7) << log.text();
    EXPECT_TRUE(prefs->isReadOnly());
  }
  fs::current_path(fs::temp_directory_path());
}

TEST_F(PrefsFileTest, AFileKeptLockedIsReadSoProgressStillShows) {
  Prefs::openFile(file_)->setInt("level reached", 7);
  // An exclusive lock in the file's own locking mode shuts out readers as well as writers.
  OtherConnection other(file_,
                        "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE;"
                        "SELECT count(*) FROM prefs;");
  LogCapture log;
  auto prefs = Prefs::openFile(file_);
  EXPECT_EQ(prefs->getInt("level reached"), 7) << log.text();
  EXPECT_TRUE(prefs->isReadOnly());
  EXPECT_FALSE(prefs->isPersistent());
  EXPECT_EQ(countOf(log.text(), "warning: "), 1) << log.text();
  EXPECT_EQ(countOf(log.text(), "error: "), 0) << log.text();
  EXPECT_TRUE(log.contains("progress made now will not be saved"));

  // Play goes on in memory, without a warning per frame or at quit.
  prefs->setInt("level reached", 8);
  EXPECT_TRUE(prefs->commit());
  EXPECT_EQ(prefs->getInt("level reached"), 8);
  prefs.reset();
  EXPECT_EQ(countOf(log.text(), "warning: "), 1) << log.text();
  // The lock has to go first, or the check below would again open a read-only view and not the
  // file as any later run finds it.
  other.release();
  EXPECT_EQ(Prefs::openFile(file_)->getInt("level reached"), 7) << "the file was not touched";
}

TEST_F(PrefsFileTest, AReadOnlyFileIsReadSoProgressStillShows) {
  if (geteuid() == 0) GTEST_SKIP() << "file permissions do not bind the superuser";
  for (bool folderToo : {false, true}) {
    SCOPED_TRACE(folderToo ? "read-only file in a read-only folder" : "read-only file");
    const fs::path folder = dir_.path() / (folderToo ? "folder" : "file");
    const fs::path file = folder / "prefs.db";
    Prefs::openFile(file)->setInt("level reached", 7);
    fs::permissions(file, fs::perms::owner_read);
    // The folder keeps its execute bit because without it the file inside could not be reached at
    // all, which would be a different failure.
    if (folderToo) fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    LogCapture log;
    auto prefs = Prefs::openFile(file);
    EXPECT_EQ(prefs->getInt("level reached"), 7) << log.text();
    EXPECT_TRUE(prefs->isReadOnly());
    EXPECT_EQ(countOf(log.text(), "warning: "), 1) << log.text();
    EXPECT_EQ(countOf(log.text(), "error: "), 0) << log.text();
    EXPECT_TRUE(log.contains("cannot be written"));
    prefs->setInt("level reached", 8);
    // Closing with a change that cannot be saved must stay quiet, as the warning at opening has
    // already said so.
    prefs.reset();
    EXPECT_EQ(countOf(log.text(), "warning: "), 1) << log.text();
    // Removing a file takes write permission on its folder and not on the file, so this is enough
    // for the fixture to clean up.
    fs::permissions(folder, fs::perms::owner_all);
  }
}

// Damages the index record of `key` so the file still passes SQLite's quick check but a
// write that reaches that record reports the file as corrupt.
void damageIndexRecordOf(const fs::path& path, const std::string& key) {
  std::string bytes = readBytes(path);
  // SQLite keeps the page size in bytes 16 and 17 with the high byte first, so 0x10 0x00 is 256 *
  // 16 + 0 = 4096. The casts stop a byte above 127 from counting as negative.
  const std::size_t pageSize =
      256 * static_cast<unsigned char>(bytes[16]) + static_cast<unsigned char>(bytes[17]);
  // The index is the last page of a small store; its record is: header size, the key's
  // serial type, the row id's serial type, the key, the row id.
  const std::size_t at = bytes.rfind(key);
  ASSERT_NE(at, std::string::npos);
  ASSERT_GE(at, bytes.size() - pageSize) << "the key's last copy is not in the index page";
  // SQLite writes the type of a text of n bytes as 13 + 2n, so "Name" must show 21 here. The check
  // holds for keys of up to 57 bytes, because a larger type no longer fits in one byte.
  ASSERT_EQ(static_cast<unsigned char>(bytes[at - 2]), 13 + 2 * key.size());
  // The high bit makes SQLite read the next byte as part of the number. With a 1 there the type
  // becomes 47 * 128 + 1 = 6017, which claims a text of 3002 bytes.
  bytes[at - 2] = static_cast<char>(0xAF);  // a text far longer than the record
  writeBytes(path, bytes);
}

// Only the index is damaged, so opening reads every row and finds nothing wrong. The commit is the
// first to notice, and it must move the file away, create a new one and write all the values it
// holds, not just the changed one.
TEST_F(PrefsFileTest, AFileFoundDamagedWhileSavingIsReplacedWithEverythingInIt) {
  ManualClock clock(DateTime(2024, 3, 10, 9, 5, 7));
  Clock::install(&clock);
  for (bool atQuit : {false, true}) {
    SCOPED_TRACE(atQuit ? "the quit commit" : "a commit during play");
    fs::remove_all(dir_.path());
    fs::create_directories(dir_.path());
    {
      auto prefs = Prefs::openFile(file_);
      prefs->setInt("SelectedVehicle", 2);
      prefs->setString("Name", "seed");
    }
    damageIndexRecordOf(file_, "Name");
    const std::string damaged = readBytes(file_);

    LogCapture log;
    auto prefs = Prefs::openFile(file_);
    ASSERT_EQ(countOf(log.text(), "warning: "), 0) << "the damage shows only when written";
    prefs->setInt("Cash", 500);
    EXPECT_TRUE(atQuit ? prefs->commitAtQuit() : prefs->commit()) << log.text();
    EXPECT_TRUE(prefs->isPersistent());
    EXPECT_EQ(countOf(log.text(), "warning: "), 1) << log.text();
    EXPECT_EQ(countOf(log.text(), "error: "), 0) << log.text();
    // The file moved aside equals the damaged one byte for byte, so the failed write left no
    // half-done change in it.
    EXPECT_TRUE(readBytes(dir_.path() / "prefs.db.corrupt-20240310-090507") == damaged);

    // Later commits go to the new store, and it holds the old values too.
    prefs->setInt("Cash", 600);
    EXPECT_TRUE(prefs->commit());
    prefs.reset();
    auto again = Prefs::openFile(file_);
    EXPECT_EQ(again->getInt("SelectedVehicle"), 2);
    EXPECT_EQ(again->getString("Name"), "seed");
    EXPECT_EQ(again->getInt("Cash"), 600);
  }
}

TEST_F(PrefsFileTest, AFileOfANewerFormatIsReadButNotWritten) {
  Prefs::openFile(file_)->setInt("level reached", 7);
  std::string bytes = readBytes(file_);
  // Byte 19, the read version, stays as it is, which is why SQLite still opens the file for
  // reading.
  bytes[18] = 3;  // the file format's write version: newer than this SQLite writes
  writeBytes(file_, bytes);

  LogCapture log;
  auto prefs = Prefs::openFile(file_);
  EXPECT_EQ(prefs->getInt("level reached"), 7);
  EXPECT_TRUE(prefs->isReadOnly());
  EXPECT_TRUE(log.contains("cannot be written")) << log.text();
  prefs->setInt("level reached", 8);
  EXPECT_TRUE(prefs->commit());
  prefs.reset();
  EXPECT_EQ(countOf(log.text(), "warning: "), 1) << log.text();
  EXPECT_EQ(countOf(log.text(), "error: "), 0) << log.text();
  EXPECT_TRUE(readBytes(file_) == bytes) << "the file is left as it was";
}

// Commits during play give up at once so that no frame stalls, while the one at quit is the last
// chance and waits for a while. The two halves hold the lock for less and for more than that wait.
TEST_F(PrefsFileTest, TheQuitCommitWaitsForALockAndNamesWhatIsLost) {
  auto prefs = Prefs::openFile(file_);
  prefs->setInt("coins", 10);
  ASSERT_TRUE(prefs->commit());

  // A lock let go within the wait: the quit commit saves.
  {
    OtherConnection other(file_, "BEGIN IMMEDIATE");
    LogCapture log;
    prefs->setInt("coins", 20);
    EXPECT_FALSE(prefs->commit()) << "commits during play never wait";
    // commitAtQuit blocks this thread while it waits, so the lock has to be released from another
    // one.
    std::thread letGo([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      other.release();
    });
    EXPECT_TRUE(prefs->commitAtQuit());
    letGo.join();
    EXPECT_EQ(prefs->pendingCount(), 0u);
  }
  EXPECT_EQ(Prefs::openFile(file_)->getInt("coins"), 20);

  // A lock held past the wait: one error naming every lost key, also from the destructor.
  OtherConnection other(file_, "BEGIN IMMEDIATE");
  prefs->setInt("coins", 30);
  prefs->setString("car", "pickup");
  LogCapture log;
  EXPECT_FALSE(prefs->commitAtQuit());
  // The destructor finds the same entries still pending and must not report them again, which the
  // single error below covers.
  prefs.reset();
  EXPECT_EQ(countOf(log.text(), "error: "), 1) << log.text();
  EXPECT_TRUE(log.contains("at quit (")) << log.text();
  EXPECT_TRUE(log.contains("2 changed entries are lost: \"car\", \"coins\"")) << log.text();
  other.release();
  EXPECT_EQ(Prefs::openFile(file_)->getInt("coins"), 20);
}

// The memory store made on demand belongs to the run and is shared by all callers, so a value
// written through one call is seen by the next and the warning comes once.
TEST_F(PrefsFileTest, CurrentIsTheRunsStoreOrAWarnedMemoryStoreOfItsOwn) {
  Runtime runtime;
  LogCapture log;
  Prefs& fallback = Prefs::current();
  Prefs::current().setInt("x", 1);
  EXPECT_EQ(Prefs::current().getInt("x"), 1);
  EXPECT_EQ(&Prefs::current(), &fallback);
  EXPECT_FALSE(fallback.isPersistent());
  EXPECT_EQ(log.lines(), 1);
  EXPECT_TRUE(log.contains("warning: prefs: this run has no store"));

  {
    auto prefs = Prefs::openFile(file_);
    // Installing lends a plain pointer and leaves ownership with the local, so the end of this
    // scope destroys a store that is still current.
    Prefs::install(prefs.get());
    EXPECT_EQ(&Prefs::current(), prefs.get());
    Prefs::current().setInt("x", 2);
  }
  // Destroying the lent store takes it back; the run gets a fresh memory store, warned.
  log.clear();
  // The 0 rules out both earlier stores: the first memory store held 1 and the file store held 2.
  EXPECT_EQ(Prefs::current().getInt("x"), 0);
  EXPECT_EQ(log.lines(), 1);
  EXPECT_EQ(Prefs::openFile(file_)->getInt("x"), 2);
}

// --- Process death ---------------------------------------------------------------

// Runs `body` in a forked child that exits with its result and never returns into
// the test framework.
pid_t runInChild(const std::function<int()>& body) {
  // The child is a copy of the whole test process, including the fixture. Should it return from
  // here, it would carry on with the test and remove the parent's folder.
  const pid_t pid = fork();
  if (pid == 0) {
    // Stays at 100 when the body throws, so an exception is distinguishable from the results 0 and
    // 1 that the bodies return.
    int code = 100;
    try {
      code = body();
    } catch (...) {
    }
    // _exit skips exit handlers and the flushing of copied output buffers, which belong to the
    // parent.
    _exit(code);
  }
  return pid;
}

// Opens the store in a new process and reports the keys' values as text.
std::string readInChild(const fs::path& file, const std::vector<std::string>& intKeys) {
  int fds[2];
  if (pipe(fds) != 0) return "pipe failed";
  const pid_t pid = runInChild([&] {
    close(fds[0]);
    auto prefs = Prefs::openFile(file);
    std::ostringstream report;
    for (const std::string& key : intKeys) {
      report << key << "=";
      if (prefs->hasKey(key)) {
        report << prefs->getInt(key);
      } else {
        report << "missing";
      }
      report << " ";
    }
    report << "name=" << prefs->getString("name", "missing");
    const std::string text = report.str();
    return write(fds[1], text.data(), text.size()) == static_cast<ssize_t>(text.size()) ? 0 : 1;
  });
  // The parent must close its own writing end, or the loop below would never see the end of the
  // data and would wait for ever.
  close(fds[1]);
  std::string text;
  char buffer[256];
  ssize_t n = 0;
  while ((n = read(fds[0], buffer, sizeof buffer)) > 0)
    text.append(buffer, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // A failed reader adds to the text, so the caller's comparison fails and shows why, even when
  // the report itself looked right.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) text += " (reader failed)";
  return text;
}

// Starts a child that runs `frames` and then tells the parent (through the pipe) and
// waits to be killed; returns once the child has signalled.
pid_t startWriterAndWait(const std::function<bool(Prefs&)>& frames, const fs::path& file) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t pid = runInChild([&] {
    close(fds[0]);
    auto prefs = Prefs::openFile(file);
    if (!frames(*prefs)) return 1;
    const char ready = 'r';
    if (write(fds[1], &ready, 1) != 1) return 1;
    // The child never leaves this loop by itself, so its store is not destroyed and nothing
    // commits the changes made since the last commit.
    for (;;)
      pause();
  });
  // With this end closed, a child that dies early makes the read return 0 and not block.
  close(fds[1]);
  char ready = 0;
  const ssize_t got = read(fds[0], &ready, 1);
  close(fds[0]);
  // A negative result tells the caller that the child ended before signalling, so callers check
  // for a value above 0 before they kill anything.
  return got == 1 ? pid : -pid;
}

void killAndReap(pid_t pid) {
  ASSERT_EQ(kill(pid, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  // Makes sure the child died from the signal. Had it exited normally, its destructors could have
  // saved the very changes the tests expect to lose.
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGKILL);
}

TEST_F(PrefsFileTest, CommittedFramesSurviveTheProcessBeingKilled) {
  const pid_t writer = startWriterAndWait(
      [](Prefs& prefs) {
        // Five frames, each ending in a commit.
        for (int frame = 1; frame <= 5; ++frame) {
          prefs.setInt("frame", frame);
          prefs.setInt("coins", frame * 100);
          if (frame == 2) prefs.setString("name", "Ape");
          if (!prefs.commit()) return false;
        }
        // Changed after the last commit: the kill must lose these.
        prefs.setInt("coins", 999);
        prefs.setInt("unsaved", 1);
        return true;
      },
      file_);
  ASSERT_GT(writer, 0) << "writer child failed before signalling";
  killAndReap(writer);

  // Frame 5 committed coins as 500. The later 999 and "unsaved" were pending at the kill, while
  // the name from frame 2 is still there because later commits did not touch it.
  EXPECT_EQ(readInChild(file_, {"frame", "coins", "unsaved"}),
            "frame=5 coins=500 unsaved=missing name=Ape");
}

// Writes the frame number in Update, the way game code writes the store.
class FrameWriter : public Behaviour {
 public:
  void Update() override {
    Prefs::current().setInt("frame", static_cast<int32_t>(Runtime::current().time().frameCount));
  }
};

TEST_F(PrefsFileTest, AValueWrittenInAFrameThatEndedIsOnDisk) {
  const pid_t writer = startWriterAndWait(
      [](Prefs& prefs) {
        // Declared before the runtime that borrows it, so the order of destruction would keep it
        // alive longer than the runtime.
        PrefsCommitter committer;
        Runtime runtime;
        // The store is installed after the runtime exists, since the current store belongs to the
        // run.
        Prefs::install(&prefs);
        runtime.addSubsystem(&committer);
        GameObject::create("writer")->addComponent<FrameWriter>();
        // No code here calls commit. The value 3 reaches the disk only because the committer, as a
        // subsystem, saves within each frame.
        for (int i = 0; i < 3; ++i)
          runtime.frame(1.0f / 60.0f);
        prefs.setInt("unsaved", 1);  // mid-frame: not committed before the kill
        return true;
      },
      file_);
  ASSERT_GT(writer, 0) << "writer child failed before signalling";
  killAndReap(writer);
  EXPECT_EQ(readInChild(file_, {"frame", "unsaved"}), "frame=3 unsaved=missing name=missing");
}

TEST_F(PrefsFileTest, KillDuringCommitsLeavesAConsistentStore) {
  // The writer keeps committing two keys that always change together; wherever the
  // kill lands, the reader must see them equal and the file must still open cleanly.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const fs::path file = file_;
  const pid_t writer = runInChild([&] {
    close(fds[0]);
    auto prefs = Prefs::openFile(file);
    for (int i = 1;; ++i) {
      prefs->setInt("a", i);
      // The changing length, from 0 to 499, makes each commit rewrite a different amount of data
      // between the two counters.
      prefs->setString("name", std::string(static_cast<size_t>(i % 500), 'x'));
      prefs->setInt("b", i);
      if (!prefs->commit()) return 1;
      // Signals once, after 200 commits, and keeps going, so the kill lands at an arbitrary point
      // of a later round and the reader must find at least 200.
      if (i == 200) {
        const char ready = 'r';
        if (write(fds[1], &ready, 1) != 1) return 1;
      }
    }
  });
  close(fds[1]);
  char ready = 0;
  ASSERT_EQ(read(fds[0], &ready, 1), 1);
  close(fds[0]);
  killAndReap(writer);

  LogCapture log;
  const std::string report = readInChild(file_, {"a", "b"});
  std::istringstream in(report);
  std::string a, b;
  in >> a >> b;
  ASSERT_EQ(a.substr(0, 2), "a=") << report;
  EXPECT_GE(std::stoi(a.substr(2)), 200) << report;
  // Both counters change in one transaction. Different numbers would mean that half of a commit
  // had reached the file.
  EXPECT_EQ(a.substr(2), b.substr(2)) << report;
  // A reader that found the file damaged would have moved it aside and started afresh, so the
  // folder must hold no such copy.
  for (const auto& entry : fs::directory_iterator(dir_.path())) {
    EXPECT_EQ(entry.path().string().find(".corrupt"), std::string::npos) << entry.path();
  }
}

}  // namespace
}  // namespace ape
