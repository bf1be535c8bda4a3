#pragma once
// The saved preferences and progress store: typed key/value pairs kept in an SQLite
// database file.
//
// Every row is read into memory when the store opens, so reads never touch the
// database. Writes change the in-memory copy and mark the key dirty; commit() writes
// all dirty keys in one transaction. The game commits at the end of a frame, so
// anything written in a finished frame survives the process being killed.
//
// Opening never fails from the caller's point of view: an unreadable file, or another
// program's database, is moved aside untouched and replaced by a fresh store; a file that
// cannot be written (read-only, or kept locked by another process) is read so saved
// progress still shows, with one warning that nothing will be saved (isReadOnly()); and
// when no file can be used at all the store lives in memory only (isPersistent() is
// false). Problems are reported in the log.
//
// Not thread-safe: use a store from one thread (the main thread).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace ape {

class Prefs {
 public:
  // Opens the store at `path`, creating it and its parent directories when missing.
  static std::unique_ptr<Prefs> openFile(const std::filesystem::path& path);
  // A store that lasts as long as the object; nothing reaches the disk.
  static std::unique_ptr<Prefs> openMemory();

  // Commits pending changes, and leaves the current runtime if it is that run's store.
  ~Prefs();
  Prefs(const Prefs&) = delete;
  Prefs& operator=(const Prefs&) = delete;

  // Reads return `fallback` when the key is missing or holds another type; a stored
  // value is never converted (an int key read with getFloat gives the fallback).
  // Keys are case-sensitive.
  int32_t getInt(std::string_view key, int32_t fallback = 0) const;
  float getFloat(std::string_view key, float fallback = 0.0f) const;
  std::string getString(std::string_view key, std::string_view fallback = "") const;
  bool hasKey(std::string_view key) const;

  // Writes replace the key's value and type. Writing the value a key already holds
  // (same type, same bits) leaves nothing to commit.
  void setInt(std::string_view key, int32_t value);
  void setFloat(std::string_view key, float value);
  void setString(std::string_view key, std::string_view value);

  // Writes every changed key to the database in one transaction; does nothing when
  // nothing changed. Returns false when the database refused the write: the failure is
  // logged and the changes stay pending, so the next commit tries again. Never waits for
  // a lock (it runs at the end of a frame).
  bool commit();
  // The last commit of a run (at quit, and from the destructor): waits up to 2 s for a
  // lock another process holds, and when it still fails logs an error naming every key
  // whose change is lost.
  bool commitAtQuit();
  // The same as commit(): the name game code uses.
  bool save() { return commit(); }

  // Keys changed since the last successful commit.
  std::size_t pendingCount() const { return dirtyKeys_.size(); }
  // Transactions committed to the database since the store was opened.
  int commitCount() const { return commitCount_; }
  // False for memory stores, including the fallback when no file could be used, and for
  // a file that could only be read.
  bool isPersistent() const { return !path_.empty() && !readOnly_; }
  // True when the file's saved values were read but nothing can be written to it (a
  // read-only file or folder, or a file another process keeps locked), or when a file
  // found damaged while saving could not be replaced; changes then last for this run only.
  bool isReadOnly() const { return readOnly_; }
  // The database file; empty for memory stores.
  const std::filesystem::path& path() const { return path_; }

  // The current runtime's store, the one game code uses. The host gives the runtime its
  // store (Runtime::provide); a runtime without one gets a memory store of its own, with
  // a warning, so callers always get a usable object. Aborts when no runtime is live.
  static Prefs& current();
  // Lends `prefs` to the current runtime as its store (not owned); nullptr takes it back.
  // Main thread only.
  static void install(Prefs* prefs);

 private:
  enum class Type : int { Int = 1, Float = 2, String = 3 };
  using Value = std::variant<int32_t, float, std::string>;

  struct Entry {
    Value value;
    bool dirty = false;
  };

  // Hash and equality that accept std::string_view, so lookups do not build a string.
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const noexcept {
      return std::hash<std::string_view>{}(key);
    }
  };

  using Entries = std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>>;

  // The SQLite connection and its prepared statements; defined in prefs.cpp.
  struct Database;

  Prefs(std::unique_ptr<Database> database, std::filesystem::path path, Entries entries);

  const Entry* find(std::string_view key) const;
  void set(std::string_view key, Value value);
  // Writes the dirty keys in one transaction; false with `failure` set when refused,
  // and `corrupt` set when the refusal was the file's contents.
  bool writeDirty(std::string& failure, bool& corrupt);
  // After a write found the file damaged: moves it aside and writes every entry to a
  // fresh store in its place. False (logged) when that fails too.
  bool replaceDamagedFile(const std::string& failure);
  // Clears the dirty keys after a successful write.
  void markSaved();

  std::unique_ptr<Database> database_;
  std::filesystem::path path_;
  Entries entries_;
  // Entries changed since the last successful commit. Elements of an unordered_map
  // keep their address when it grows, and keys are never removed.
  std::vector<Entries::value_type*> dirtyKeys_;
  int commitCount_ = 0;
  int failedCommits_ = 0;
  bool readOnly_ = false;          // the file was read, but cannot be written
  bool quitCommitFailed_ = false;  // commitAtQuit lost the pending changes and said so
};

}  // namespace ape
