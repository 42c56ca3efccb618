// Persistent typed key-value preferences in <dataDir>/prefs.db, read from memory and written in batches.
// Beside it: prefs.db.lock (held while a game uses the folder) and prefs.db.backup (the last good copy).
#pragma once
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/result.h"

namespace eng {

class Store {
 public:
  enum class Type { Int, Float, String };
  struct Entry {
    std::string key;
    Type type;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
  };
  struct Range {
    int min, max;
  };
  // What a flush keeps when another game on the same folder wrote a key that this store changed too,
  // since this store last read it: the later write, or the higher value (progress never goes back;
  // a string keeps the higher character at each position, a digit per level).
  enum class Keep { Latest, Highest };
  // A key of the game's table: its type, for an int the values the game can make of it, and its merge.
  struct Key {
    Key(Type t = Type::String, std::optional<Range> r = {}, Keep k = Keep::Latest)  // NOLINT: from a bare Type
        : type(t), range(r), keep(k) {}
    Type type;
    std::optional<Range> range;
    Keep keep;
  };

  // Opens or creates <dataDir>/prefs.db (making the folder if needed). A file that is corrupt or not a
  // database is renamed aside to prefs.db.corrupt-<unix seconds> (with its -wal/-shm companions), a log
  // line names the new file, and the last good copy (prefs.db.backup) is restored, else a fresh store is
  // used. A file that cannot be written (read-only, or in a read-only folder) is read as it is and the
  // store runs unsaved: Flush fails, naming the reason, until the file can be written. Fails, naming the
  // path, only when the path cannot hold a store at all.
  static Result<std::unique_ptr<Store>> Open(const std::string& dataDir);
  ~Store();  // flushes pending writes; a failure is logged
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // A stored int outside `range` reads as its nearest end (logged once per key); the value stays stored.
  void SetRange(const std::string& key, Range range);
  void SetKeep(const std::string& key, Keep keep);
  // True when another game held this data folder's lock at open: both may run, their flushes merge.
  bool sharedFolder() const { return sharedFolder_; }

  // The default when the key is absent or holds another type.
  int GetInt(const std::string& key, int defaultValue = 0) const;
  float GetFloat(const std::string& key, float defaultValue = 0) const;
  std::string GetString(const std::string& key, const std::string& defaultValue = "") const;

  // Visible at once to later reads; durable after Flush. A NaN float is not kept across a restart.
  void SetInt(const std::string& key, int value);
  void SetFloat(const std::string& key, float value);
  void SetString(const std::string& key, const std::string& value);
  bool Has(const std::string& key) const;
  std::optional<Type> TypeOf(const std::string& key) const;
  void Delete(const std::string& key);
  void DeleteAll();

  bool HasPendingWrites() const;
  // Writes every pending change in one transaction that reads the file's values first, under its write
  // lock, and merges each key by its Keep; once it returns ok the data survives a SIGKILL. On failure the
  // changes stay pending (a later Flush retries) and the error names the file and the reason.
  Result<void> Flush();
  // Why the last flush failed ("database or disk is full"); empty after one succeeded.
  const std::string& unsavedReason() const { return unsavedReason_; }
  // A flush replaces prefs.db.backup with a copy of the store (a step worth keeping): the next one, or,
  // when the last copy is under a second old, the first after that (so a dragged slider copies rarely).
  void RequestBackup() { backupWanted_ = true; }
  bool backupWanted() const { return backupWanted_; }
  // Tests: every flush fails as on a full disk while on.
  void SimulateFullDisk(bool on) { fullDisk_ = on; }
  std::vector<Entry> All() const;  // sorted by key, bytewise
  const std::string& path() const { return path_; }

 private:
  using Value = std::variant<int, float, std::string>;  // alternatives in Type order
  struct Connection;
  struct Loaded;
  static Loaded TryOpen(const std::string& path);
  static Loaded ReadOnly(const std::string& path);

  Store(std::string path, std::unique_ptr<Connection> connection, std::map<std::string, Value> values);
  void Set(const std::string& key, Value value);
  Result<void> Reconnect();
  void BackUpIfAsked(bool evenIfRecent = false);

  std::string path_;
  std::unique_ptr<Connection> connection_;  // null while the file cannot be opened for writing
  std::map<std::string, Value> values_;  // source of truth for reads
  // What the file held for each key when this store last read or wrote it: a file value that differs
  // was written by another game since, and only then does a key's Keep decide.
  std::map<std::string, Value> fileValues_;
  std::set<std::string> pendingKeys_;    // written (or deleted, when absent from values_) on Flush
  bool pendingDeleteAll_ = false;
  std::map<std::string, Range> ranges_;
  std::map<std::string, Keep> keeps_;
  mutable std::set<std::string> clampLogged_;
  int lockFd_ = -1;
  bool sharedFolder_ = false;
  bool backupWanted_ = false;
  std::chrono::steady_clock::time_point lastBackup_{};
  bool fullDisk_ = false;
  std::string unsavedReason_;
};

}  // namespace eng
