// Persistent typed key-value preferences in <dataDir>/prefs.db, read from memory and written in batches.
#pragma once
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
  // A key of the game's table: its type and, for an int, the values the game can make of it.
  struct Key {
    Key(Type t = Type::String, std::optional<Range> r = std::nullopt) : type(t), range(r) {}  // NOLINT: from a bare Type
    Type type;
    std::optional<Range> range;
  };

  // Opens or creates <dataDir>/prefs.db (making the folder if needed). A file that is corrupt or not a
  // database is renamed aside to prefs.db.corrupt-<unix seconds> (with its -wal/-shm companions), a log
  // line names the new file, and a fresh store is used. Fails, naming the path, only when even a fresh
  // store cannot be made.
  static Result<std::unique_ptr<Store>> Open(const std::string& dataDir);
  ~Store();  // flushes pending writes; a failure is logged
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // A stored int outside `range` reads as its nearest end (logged once per key); the value stays stored.
  void SetRange(const std::string& key, Range range);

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
  // Writes every pending change in one transaction; once it returns ok the data survives a SIGKILL.
  // On failure the changes stay pending (a later Flush retries) and the error names the file.
  Result<void> Flush();
  std::vector<Entry> All() const;  // sorted by key, bytewise
  const std::string& path() const { return path_; }

 private:
  using Value = std::variant<int, float, std::string>;  // alternatives in Type order
  struct Connection;
  struct Loaded;
  static Loaded TryOpen(const std::string& path);

  Store(std::string path, std::unique_ptr<Connection> connection, std::map<std::string, Value> values);
  void Set(const std::string& key, Value value);

  std::string path_;
  std::unique_ptr<Connection> connection_;
  std::map<std::string, Value> values_;  // source of truth for reads
  std::set<std::string> pendingKeys_;    // written (or deleted, when absent from values_) on Flush
  bool pendingDeleteAll_ = false;
  std::map<std::string, Range> ranges_;
  mutable std::set<std::string> clampLogged_;
};

}  // namespace eng
