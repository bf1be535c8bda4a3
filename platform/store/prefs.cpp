#include "platform/store/prefs.h"

#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <sstream>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/core/log.h"
#include "platform/core/regular_file.h"
#include "platform/core/runtime.h"
#include "platform/store/clock.h"

namespace ape {
namespace {

// Bumped when the table layout changes; a file with a higher number was written by a
// newer build and is not read (see Opener::checkSchema).
constexpr int kSchemaVersion = 1;

// Opening waits this long for another process that holds the file locked, since giving
// up means running without saved progress. Commits during play never wait: they run at
// the end of a frame, and a locked store is simply retried by the next commit. The last
// commit, at quit, waits as long as opening does, since nothing retries it.
constexpr int kOpenBusyTimeoutMs = 2000;
constexpr int kQuitBusyTimeoutMs = 2000;
// A writable open that found the file locked is tried once more after this pause, with
// this much more waiting, before the store falls back to reading the file only.
constexpr int kReopenPauseMs = 100;
constexpr int kReopenBusyTimeoutMs = 250;
// A read-only open waits briefly: a writer that holds the file keeps it only for a commit.
constexpr int kReadOnlyBusyTimeoutMs = 250;
// The store holds a few dozen short keys; a file near this size was not written by the game.
constexpr std::uintmax_t kMaxStoreBytes = 64u << 20;

// Errors that say the file is held by another connection, so trying again may work.
bool isLocked(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// The file as a URI for SQLite's immutable mode (no locks, no journal, no writes). It is
// built from the canonical absolute path, so a path given as "//home/..." cannot turn into
// an authority ("file://home/..." names a host), with every byte but the unreserved ones and
// the slashes percent-encoded.
std::string immutableUri(const std::string& path) {
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::weakly_canonical(path, ec);
  if (ec) absolute = std::filesystem::absolute(path, ec).lexically_normal();
  std::string uri = "file://";
  for (char c : absolute.string()) {
    const unsigned char b = static_cast<unsigned char>(c);
    if (std::isalnum(b) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
      uri += c;
    } else {
      static const char kHex[] = "0123456789ABCDEF";
      uri += '%';
      uri += kHex[b >> 4];
      uri += kHex[b & 15];
    }
  }
  return uri + "?immutable=1";
}

// Errors that say the file's contents are not a database we can use, as opposed to the
// file being unreachable (missing permission, locked, disk full).
bool isCorruption(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Steps a statement that returns no rows and rewinds it for the next use.
int run(sqlite3_stmt* statement) {
  const int rc = sqlite3_step(statement);
  sqlite3_reset(statement);
  return rc;
}

std::string timestampForFileName(DateTime t) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d", t.year(), t.month(), t.day(),
                t.hour(), t.minute(), t.second());
  return text;
}

std::filesystem::path withSuffix(const std::filesystem::path& path, const std::string& suffix) {
  std::filesystem::path result = path;
  result += suffix;
  return result;
}

bool pathExists(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

// Renames an unreadable store to "<file>.corrupt-YYYYMMDD-HHMMSS" (adding "-2", "-3"...
// when that name is taken). Journal files beside it go too: SQLite normally deletes them
// when the failed connection closes, but if any remain (another process still has the
// file open) they belong to the old file and must not be replayed into the fresh store.
// Returns the new name, or an empty path with `error` set.
std::filesystem::path moveAside(const std::filesystem::path& path, std::error_code& error) {
  const std::string base =
      path.string() + ".corrupt-" + timestampForFileName(Clock::current().now());
  std::filesystem::path aside = base;
  for (int n = 2; pathExists(aside); ++n)
    aside = base + "-" + std::to_string(n);

  std::filesystem::rename(path, aside, error);
  if (error) return {};
  for (const char* journal : {"-wal", "-shm", "-journal"}) {
    const std::filesystem::path from = withSuffix(path, journal);
    if (!pathExists(from)) continue;
    std::filesystem::rename(from, withSuffix(aside, journal), error);
    if (error) std::filesystem::remove(from, error);
    if (error) return {};
  }
  return aside;
}

}  // namespace

struct Prefs::Database {
  sqlite3* db = nullptr;
  sqlite3_stmt* begin = nullptr;
  sqlite3_stmt* commit = nullptr;
  sqlite3_stmt* rollback = nullptr;
  sqlite3_stmt* upsert = nullptr;

  Database() = default;
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  ~Database() {
    for (sqlite3_stmt* statement : {begin, commit, rollback, upsert})
      sqlite3_finalize(statement);
    sqlite3_close(db);
  }

  struct Opened {
    std::unique_ptr<Database> database;  // null when opening failed
    Entries entries;
    int skippedRows = 0;
    bool unreadable = false;  // the failure was the file's contents
    bool locked = false;      // the failure was another connection holding the file
    std::string reason;
  };

  // How open() reaches the file: to read and write it (creating it when missing); to read
  // it only, with SQLite's locks; or to read it as an immutable file, without locks, when
  // even a read-only connection cannot get one (another process keeps it locked, or the
  // write-ahead log cannot be set up in a read-only folder).
  enum class Mode { ReadWrite, ReadOnly, Immutable };

  static Opened open(const std::string& target, Mode mode = Mode::ReadWrite,
                     int busyTimeoutMs = kOpenBusyTimeoutMs);

 private:
  // Collects the outcome of each step of open().
  struct Opener {
    Opened result;
    sqlite3* db = nullptr;
    int version = 0;        // user_version found in the file
    bool hasTable = false;  // the prefs table exists

    bool fail(int rc, std::string_view what) {
      result.unreadable = isCorruption(rc);
      result.locked = isLocked(rc);
      result.reason = std::string(what) + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
      return false;
    }
    bool failSchema(std::string reason) {
      result.unreadable = true;
      result.reason = std::move(reason);
      return false;
    }
    bool exec(const char* sql) {
      const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
      return rc == SQLITE_OK || fail(rc, sql);
    }
    bool prepare(const char* sql, sqlite3_stmt** statement) {
      const int rc = sqlite3_prepare_v2(db, sql, -1, statement, nullptr);
      return rc == SQLITE_OK || fail(rc, sql);
    }
    // Runs a query and keeps the first column of its first row.
    bool queryText(const char* sql, std::string& out) {
      sqlite3_stmt* statement = nullptr;
      if (!prepare(sql, &statement)) return false;
      const int rc = sqlite3_step(statement);
      if (rc == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(statement, 0);
        out = text ? reinterpret_cast<const char*>(text) : "";
      }
      sqlite3_finalize(statement);
      return rc == SQLITE_ROW || rc == SQLITE_DONE || fail(rc, sql);
    }

    bool checkIntegrity();
    bool checkSchema();
    bool ensureSchema();
    bool loadRows();
  };
};

bool Prefs::Database::Opener::checkIntegrity() {
  std::string verdict;
  if (!queryText("PRAGMA quick_check", verdict)) return false;
  if (verdict != "ok") return failSchema("integrity check failed: " + verdict);
  return true;
}

// Accepts an empty database, a store of this version, or one whose version number was
// never set; anything else is another program's or another version's file.
bool Prefs::Database::Opener::checkSchema() {
  std::string versionText;
  if (!queryText("PRAGMA user_version", versionText)) return false;
  version = std::atoi(versionText.c_str());
  if (version > kSchemaVersion) {
    return failSchema("written by a newer version (schema " + versionText + ")");
  }

  sqlite3_stmt* columns = nullptr;
  if (!prepare("SELECT name, pk FROM pragma_table_info('prefs')", &columns)) return false;
  int columnCount = 0;
  bool keyIsPrimary = false;
  bool hasType = false;
  bool hasValue = false;
  int rc = SQLITE_OK;
  while ((rc = sqlite3_step(columns)) == SQLITE_ROW) {
    const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(columns, 0));
    const int pk = sqlite3_column_int(columns, 1);
    ++columnCount;
    keyIsPrimary |= name == "key" && pk == 1;
    hasType |= name == "type" && pk == 0;
    hasValue |= name == "value" && pk == 0;
  }
  sqlite3_finalize(columns);
  if (rc != SQLITE_DONE) return fail(rc, "reading the table layout");

  hasTable = columnCount > 0;
  if (hasTable && (columnCount != 3 || !keyIsPrimary || !hasType || !hasValue)) {
    return failSchema("table prefs does not have the columns key, type, value");
  }
  // Our store holds the prefs table and nothing else. Anything more (or, without our
  // table, anything at all) is another program's database, which is moved aside whole
  // rather than given our table.
  std::string others;
  if (!queryText("SELECT count(*) FROM sqlite_master WHERE name <> 'prefs' AND "
                 "name NOT LIKE 'sqlite_autoindex_prefs_%'",
                 others)) {
    return false;
  }
  if (std::atoi(others.c_str()) > 0) {
    return failSchema("holds tables of another program (" + others + " other schema objects)");
  }
  return true;
}

// Creates the table in an empty database and stamps the version on an unversioned one.
bool Prefs::Database::Opener::ensureSchema() {
  if (!hasTable) {
    return exec(
        "BEGIN IMMEDIATE;"
        "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, type INTEGER NOT NULL, value);"
        "PRAGMA user_version = 1;"
        "COMMIT;");
  }
  if (version < kSchemaVersion) return exec("PRAGMA user_version = 1");
  return true;
}

// Reads every row into the cache. A row whose type code is unknown or whose value does
// not match its type is left out (and left in the file) rather than guessed at.
bool Prefs::Database::Opener::loadRows() {
  sqlite3_stmt* select = nullptr;
  if (!prepare("SELECT key, type, value FROM prefs", &select)) return false;
  int rc = SQLITE_OK;
  while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
    if (sqlite3_column_type(select, 0) != SQLITE_TEXT) {
      ++result.skippedRows;
      continue;
    }
    std::string key(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)),
                    static_cast<size_t>(sqlite3_column_bytes(select, 0)));
    const int storage = sqlite3_column_type(select, 2);
    const auto type = static_cast<Type>(sqlite3_column_int(select, 1));
    std::optional<Value> value;
    if (type == Type::Int && storage == SQLITE_INTEGER) {
      const sqlite3_int64 number = sqlite3_column_int64(select, 2);
      if (number >= std::numeric_limits<int32_t>::min() &&
          number <= std::numeric_limits<int32_t>::max()) {
        value = static_cast<int32_t>(number);
      }
    } else if (type == Type::Float && storage == SQLITE_FLOAT) {
      value = static_cast<float>(sqlite3_column_double(select, 2));
    } else if (type == Type::Float && storage == SQLITE_NULL) {
      // SQLite stores a NaN as NULL.
      value = std::numeric_limits<float>::quiet_NaN();
    } else if (type == Type::String && storage == SQLITE_TEXT) {
      value = std::string(reinterpret_cast<const char*>(sqlite3_column_text(select, 2)),
                          static_cast<size_t>(sqlite3_column_bytes(select, 2)));
    }
    if (value) {
      result.entries.insert_or_assign(std::move(key), Entry{std::move(*value), false});
    } else {
      ++result.skippedRows;
    }
  }
  sqlite3_finalize(select);
  return rc == SQLITE_DONE || fail(rc, "reading the stored values");
}

Prefs::Database::Opened Prefs::Database::open(const std::string& target, Mode mode,
                                              int busyTimeoutMs) {
  Opener opener;
  auto database = std::make_unique<Database>();
  const std::string name = mode == Mode::Immutable ? immutableUri(target) : target;
  const int flags = mode == Mode::ReadWrite  ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE
                    : mode == Mode::ReadOnly ? SQLITE_OPEN_READONLY
                                             : SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
  const int rc = sqlite3_open_v2(name.c_str(), &database->db, flags, nullptr);
  opener.db = database->db;
  if (rc != SQLITE_OK) {
    opener.fail(rc, "opening");
    return std::move(opener.result);
  }
  sqlite3_extended_result_codes(opener.db, 1);
  sqlite3_busy_timeout(opener.db, busyTimeoutMs);
  // SQLite opens a file it may not write read-only without saying so; every commit would
  // then fail. Permissions show at once, a file format newer than this SQLite writes only
  // once the header has been read (by the integrity check).
  const auto writable = [&opener] {
    if (sqlite3_db_readonly(opener.db, "main") != 1) return true;
    opener.result.reason = "the file or its folder is read-only, or its format is too new";
    return false;
  };
  if (mode == Mode::ReadWrite && !writable()) return std::move(opener.result);

  if (mode != Mode::ReadWrite) {
    // Reading only: the checks and the rows, nothing that writes. The rows stay in the
    // cache; the connection is not needed after that.
    const bool read = opener.checkIntegrity() && opener.checkSchema() && opener.loadRows();
    if (read) opener.result.database = std::move(database);
    return std::move(opener.result);
  }

  // Everything up to the schema check only reads, so a file that turns out to be
  // unreadable is moved aside exactly as it was found.
  //
  // Durability: a commit must survive the process being killed right after it, and must
  // not stall the frame it ends. In WAL mode with synchronous=NORMAL a commit appends to
  // the write-ahead log without an fsync. Once the write returns the data is in the
  // operating system's cache, which outlives the process, so a killed game loses
  // nothing it committed; only a power cut or kernel crash can drop the last few
  // commits, and even then the file stays consistent. synchronous=FULL would add an
  // fsync to every commit, costing milliseconds per frame.
  // (A memory database ignores the WAL request and keeps its own journal.)
  const bool ready = opener.checkIntegrity() && opener.checkSchema() && writable() &&
                     opener.exec("PRAGMA journal_mode = WAL") &&
                     opener.exec("PRAGMA synchronous = NORMAL") && opener.ensureSchema() &&
                     opener.loadRows() && opener.prepare("BEGIN IMMEDIATE", &database->begin) &&
                     opener.prepare("COMMIT", &database->commit) &&
                     opener.prepare("ROLLBACK", &database->rollback) &&
                     opener.prepare(
                         "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
                         "ON CONFLICT(key) DO UPDATE SET type = excluded.type, "
                         "value = excluded.value",
                         &database->upsert);
  if (!ready) return std::move(opener.result);
  sqlite3_busy_timeout(opener.db, 0);
  opener.result.database = std::move(database);
  return std::move(opener.result);
}

std::unique_ptr<Prefs> Prefs::openFile(const std::filesystem::path& path) {
  std::error_code ec;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  if (ec) {
    Log::error("prefs: cannot create the folder ", path.parent_path(), " (", ec.message(),
               "); keeping preferences in memory only, nothing will be saved");
    return openMemory();
  }

  // SQLite would block for ever on a pipe in the store's place (or in its journal's) and
  // read a device as if it were a file: anything but a regular file is left alone, named,
  // and the run keeps its progress in memory, as for a file that cannot be opened.
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    const std::filesystem::path part = withSuffix(path, suffix);
    auto fault = RegularFile::check(part, kMaxStoreBytes);
    if (fault &&
        (fault->kind == FileFault::Kind::NotAFile || fault->kind == FileFault::Kind::TooLarge)) {
      Log::error("prefs: ", fault->text(part),
                 "; keeping preferences in memory only, nothing will be saved");
      return openMemory();
    }
  }

  Database::Opened opened = Database::open(path.string());
  if (!opened.database && opened.locked) {
    // Another process holds the file; it may let go in a moment.
    std::this_thread::sleep_for(std::chrono::milliseconds(kReopenPauseMs));
    opened = Database::open(path.string(), Database::Mode::ReadWrite, kReopenBusyTimeoutMs);
  }
  if (!opened.database && opened.unreadable) {
    const std::string reason = opened.reason;
    const std::filesystem::path aside = moveAside(path, ec);
    if (ec) {
      Log::error("prefs: ", path, " is not a readable store (", reason,
                 ") and could not be moved aside (", ec.message(),
                 "); keeping preferences in memory only, nothing will be saved");
      return openMemory();
    }
    Log::warn("prefs: ", path, " is not a readable store (", reason, "); moved it to ", aside,
              " and started a new store");
    opened = Database::open(path.string());
  }
  if (!opened.database && pathExists(path) && !opened.unreadable) {
    // The file is there but cannot be written (a read-only file or folder, or another
    // process keeps it locked): show what it holds rather than starting empty.
    const std::string reason = opened.reason;
    Database::Opened read =
        Database::open(path.string(), Database::Mode::ReadOnly, kReadOnlyBusyTimeoutMs);
    if (!read.database && !read.unreadable) {
      read = Database::open(path.string(), Database::Mode::Immutable, 0);
    }
    if (!read.database) Log::debug("prefs: reading ", path, " failed too (", read.reason, ")");
    if (read.database) {
      Log::warn("prefs: ", path, " cannot be written (", reason,
                "); showing the saved progress, but progress made now will not be saved");
      if (read.skippedRows > 0) {
        Log::warn("prefs: ignored ", read.skippedRows, " unreadable entries in ", path);
      }
      auto prefs = std::unique_ptr<Prefs>(new Prefs(nullptr, path, std::move(read.entries)));
      prefs->readOnly_ = true;
      return prefs;
    }
  }
  if (!opened.database) {
    Log::error("prefs: cannot open ", path, " (", opened.reason,
               "); keeping preferences in memory only, nothing will be saved");
    return openMemory();
  }
  if (opened.skippedRows > 0) {
    Log::warn("prefs: ignored ", opened.skippedRows, " unreadable entries in ", path);
  }
  Log::debug("prefs: opened ", path, " with ", opened.entries.size(), " entries");
  return std::unique_ptr<Prefs>(
      new Prefs(std::move(opened.database), path, std::move(opened.entries)));
}

std::unique_ptr<Prefs> Prefs::openMemory() {
  Database::Opened opened = Database::open(":memory:");
  if (!opened.database) {
    // Only possible when SQLite cannot allocate; the cache alone still works.
    Log::error("prefs: cannot create a memory store (", opened.reason, ")");
  }
  return std::unique_ptr<Prefs>(new Prefs(std::move(opened.database), {}, {}));
}

Prefs::Prefs(std::unique_ptr<Database> database, std::filesystem::path path, Entries entries)
    : database_(std::move(database)), path_(std::move(path)), entries_(std::move(entries)) {}

Prefs::~Prefs() {
  // The last chance to save: wait for a lock like the quit commit does, unless that
  // already failed and reported the loss.
  if (!quitCommitFailed_) commitAtQuit();
  Runtime* runtime = Runtime::currentOrNull();
  if (runtime != nullptr && runtime->service<Prefs>() == this) runtime->setService<Prefs>(nullptr);
}

const Prefs::Entry* Prefs::find(std::string_view key) const {
  const auto it = entries_.find(key);
  return it == entries_.end() ? nullptr : &it->second;
}

int32_t Prefs::getInt(std::string_view key, int32_t fallback) const {
  const Entry* entry = find(key);
  const int32_t* value = entry ? std::get_if<int32_t>(&entry->value) : nullptr;
  return value ? *value : fallback;
}

float Prefs::getFloat(std::string_view key, float fallback) const {
  const Entry* entry = find(key);
  const float* value = entry ? std::get_if<float>(&entry->value) : nullptr;
  return value ? *value : fallback;
}

std::string Prefs::getString(std::string_view key, std::string_view fallback) const {
  const Entry* entry = find(key);
  const std::string* value = entry ? std::get_if<std::string>(&entry->value) : nullptr;
  return value ? *value : std::string(fallback);
}

bool Prefs::hasKey(std::string_view key) const {
  return find(key) != nullptr;
}

void Prefs::setInt(std::string_view key, int32_t value) {
  set(key, value);
}
void Prefs::setFloat(std::string_view key, float value) {
  set(key, value);
}
void Prefs::setString(std::string_view key, std::string_view value) {
  set(key, std::string(value));
}

void Prefs::set(std::string_view key, Value value) {
  auto it = entries_.find(key);
  if (it == entries_.end()) {
    it = entries_.emplace(std::string(key), Entry{std::move(value), false}).first;
  } else {
    // Floats compare by bits, so -0.0 replaces 0.0 and a NaN does not dirty the key
    // on every write.
    const Value& old = it->second.value;
    const bool same =
        old.index() == value.index() &&
        (std::holds_alternative<float>(value) ? std::bit_cast<uint32_t>(std::get<float>(old)) ==
                                                    std::bit_cast<uint32_t>(std::get<float>(value))
                                              : old == value);
    if (same) return;
    it->second.value = std::move(value);
  }
  if (!it->second.dirty) {
    it->second.dirty = true;
    dirtyKeys_.push_back(&*it);
  }
  quitCommitFailed_ = false;
}

bool Prefs::writeDirty(std::string& failure, bool& corrupt) {
  sqlite3* db = database_->db;
  sqlite3_stmt* upsert = database_->upsert;
  int rc = run(database_->begin);
  const char* failedStep = "starting the transaction";
  if (rc == SQLITE_DONE) {
    failedStep = "writing a value";
    for (auto* item : dirtyKeys_) {
      const std::string& key = item->first;
      const Value& value = item->second.value;
      sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      if (const auto* number = std::get_if<int32_t>(&value)) {
        sqlite3_bind_int(upsert, 2, static_cast<int>(Type::Int));
        sqlite3_bind_int(upsert, 3, *number);
      } else if (const auto* real = std::get_if<float>(&value)) {
        sqlite3_bind_int(upsert, 2, static_cast<int>(Type::Float));
        sqlite3_bind_double(upsert, 3, *real);
      } else {
        const auto& text = std::get<std::string>(value);
        sqlite3_bind_int(upsert, 2, static_cast<int>(Type::String));
        sqlite3_bind_text(upsert, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
      }
      rc = run(upsert);
      if (rc != SQLITE_DONE) break;
    }
    sqlite3_clear_bindings(upsert);
    if (rc == SQLITE_DONE) {
      failedStep = "committing";
      rc = run(database_->commit);
    }
  }
  if (rc == SQLITE_DONE) return true;
  failure = std::string(failedStep) + ": " + sqlite3_errmsg(db);
  corrupt = isCorruption(rc);
  if (!sqlite3_get_autocommit(db)) run(database_->rollback);
  return false;
}

void Prefs::markSaved() {
  for (auto* item : dirtyKeys_)
    item->second.dirty = false;
  dirtyKeys_.clear();
  ++commitCount_;
  if (failedCommits_ > 0) {
    Log::info("prefs: saved to ", path_, " after ", failedCommits_, " failed attempts");
    failedCommits_ = 0;
  }
}

// A file can pass the integrity check at open and still turn out damaged where a write
// lands. Left as it is, every later commit would fail the same way and nothing the
// player does would be saved again; instead the file is moved aside like one found
// unreadable at open, and everything in memory (all of it, not only the changes) is
// written to a fresh store.
bool Prefs::replaceDamagedFile(const std::string& failure) {
  database_.reset();
  // Whatever fails from here on, the damaged file is not written again: the store then
  // keeps this run's changes in memory, as for a file that cannot be written at open.
  readOnly_ = true;
  std::error_code ec;
  const std::filesystem::path aside = moveAside(path_, ec);
  if (ec) {
    Log::error("prefs: ", path_, " is damaged (", failure, ") and could not be moved aside (",
               ec.message(), "); progress made now will not be saved");
    return false;
  }
  Database::Opened opened = Database::open(path_.string());
  if (!opened.database) {
    Log::error("prefs: ", path_, " is damaged (", failure, "); moved it to ", aside,
               " but could not start a new store (", opened.reason,
               "); progress made now will not be saved");
    return false;
  }
  database_ = std::move(opened.database);
  for (auto& item : entries_) {
    if (!item.second.dirty) {
      item.second.dirty = true;
      dirtyKeys_.push_back(&item);
    }
  }
  std::string again;
  bool corrupt = false;
  if (!writeDirty(again, corrupt)) {
    database_.reset();
    Log::error("prefs: ", path_, " is damaged (", failure, "); moved it to ", aside,
               " but the new store refused the save too (", again,
               "); progress made now will not be saved");
    return false;
  }
  readOnly_ = false;
  Log::warn("prefs: ", path_, " turned out to be damaged while saving (", failure,
            "); moved it to ", aside, " and saved everything to a new store");
  return true;
}

bool Prefs::commit() {
  if (dirtyKeys_.empty()) return true;
  if (!database_) {
    // A memory store, or a file that can only be read (reported when it was opened).
    for (auto* item : dirtyKeys_)
      item->second.dirty = false;
    dirtyKeys_.clear();
    return true;
  }

  std::string failure;
  bool corrupt = false;
  if (writeDirty(failure, corrupt) || (corrupt && replaceDamagedFile(failure))) {
    markSaved();
    return true;
  }
  // A damaged file that could not be replaced has been reported; the store now keeps
  // changes in memory.
  if (!database_) return false;

  // A store that stays unwritable fails every frame; report the first failure and keep
  // the repeats out of the normal log.
  const LogLevel level = failedCommits_ == 0 ? LogLevel::Error : LogLevel::Debug;
  if (Log::enabled(level)) {
    std::ostringstream line;
    line << "prefs: could not save " << dirtyKeys_.size() << " changed entries to " << path_ << " ("
         << failure << "); will retry at the next save";
    Log::write(level, line.str());
  }
  ++failedCommits_;
  return false;
}

bool Prefs::commitAtQuit() {
  if (dirtyKeys_.empty() || !database_) return commit();
  sqlite3_busy_timeout(database_->db, kQuitBusyTimeoutMs);
  std::string failure;
  bool corrupt = false;
  bool saved = writeDirty(failure, corrupt);
  if (database_) sqlite3_busy_timeout(database_->db, 0);
  if (!saved && corrupt) saved = replaceDamagedFile(failure);
  if (saved) {
    markSaved();
    return true;
  }
  // Nothing retries after this: say exactly what is lost.
  std::vector<std::string> keys;
  keys.reserve(dirtyKeys_.size());
  for (auto* item : dirtyKeys_)
    keys.push_back("\"" + item->first + "\"");
  std::sort(keys.begin(), keys.end());
  std::ostringstream line;
  line << "prefs: could not save to " << path_ << " at quit (" << failure << "); " << keys.size()
       << " changed entries are lost: ";
  const std::size_t shown = std::min<std::size_t>(keys.size(), 20);
  for (std::size_t i = 0; i < shown; ++i)
    line << (i == 0 ? "" : ", ") << keys[i];
  if (shown < keys.size()) line << " and " << keys.size() - shown << " more";
  Log::write(LogLevel::Error, line.str());
  quitCommitFailed_ = true;
  return false;
}

Prefs& Prefs::current() {
  Runtime& runtime = Runtime::current();
  if (Prefs* prefs = runtime.service<Prefs>()) return *prefs;
  // A run without a store gets a memory store of its own, so it still works and never
  // shares values with another run.
  Log::warn("prefs: this run has no store; using a memory store, so nothing will be saved");
  return runtime.provide<Prefs>(openMemory());
}

void Prefs::install(Prefs* prefs) {
  Runtime* runtime = prefs != nullptr ? &Runtime::current() : Runtime::currentOrNull();
  if (runtime != nullptr) runtime->setService<Prefs>(prefs);
}

}  // namespace ape
