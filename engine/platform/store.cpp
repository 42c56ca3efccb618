// SQLite-backed preferences: load everything at open, serve reads from memory, write batches on Flush.
#include "engine/platform/store.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <utility>

#include "engine/core/log.h"
#include "engine/platform/files.h"
#include "engine/platform/host.h"

namespace eng {
namespace {

constexpr const char* kFileName = "prefs.db";
constexpr const char* kTypeInt = "int";
constexpr const char* kTypeFloat = "float";
constexpr const char* kTypeString = "string";

bool IsCorruptCode(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

bool PathExists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

const char* StorageClassName(int columnType) {
  switch (columnType) {
    case SQLITE_INTEGER:
      return "an integer";
    case SQLITE_FLOAT:
      return "a real";
    case SQLITE_TEXT:
      return "text";
    case SQLITE_BLOB:
      return "a blob";
    default:
      return "null";
  }
}

// Moves prefs.db and its companions to a name no earlier move used; returns the new main path.
Result<std::string> MoveAside(const std::string& path) {
  std::string base = path + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
  std::string target = base;
  for (int n = 2; PathExists(target) || PathExists(target + "-wal") || PathExists(target + "-shm"); ++n) {
    target = base + "." + std::to_string(n);
  }
  if (std::rename(path.c_str(), target.c_str()) != 0) {
    return Error{fmt::format("cannot move unreadable {} aside: {}", path, std::strerror(errno))};
  }
  for (const char* suffix : {"-wal", "-shm"}) {
    std::string from = path + suffix;
    if (std::rename(from.c_str(), (target + suffix).c_str()) == 0 || errno == ENOENT) continue;
    // A log left beside the fresh file would belong to the old one, so it must not stay.
    if (std::remove(from.c_str()) != 0 && errno != ENOENT) {
      return Error{fmt::format("cannot move {} aside: {}", from, std::strerror(errno))};
    }
  }
  return target;
}

}  // namespace

struct Store::Connection {
  sqlite3* db = nullptr;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* deleteOne = nullptr;
  sqlite3_stmt* deleteAll = nullptr;
  sqlite3_stmt* begin = nullptr;
  sqlite3_stmt* commit = nullptr;
  sqlite3_stmt* rollback = nullptr;

  Connection() = default;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() {
    for (sqlite3_stmt* stmt : {upsert, deleteOne, deleteAll, begin, commit, rollback}) sqlite3_finalize(stmt);
    sqlite3_close(db);
  }

  std::string Message() const { return db ? sqlite3_errmsg(db) : "out of memory"; }

  // Runs a statement to completion and readies it for reuse.
  int Run(sqlite3_stmt* stmt) {
    int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc;
  }
};

struct Store::Loaded {
  std::unique_ptr<Connection> connection;  // set on success
  std::map<std::string, Value> values;
  bool corrupt = false;
  std::string error;  // why it failed; with corrupt, why the file is unreadable
};

// One open of an existing or new file; never renames anything.
Store::Loaded Store::TryOpen(const std::string& path) {
  Loaded out;
  auto connection = std::make_unique<Connection>();
  auto fail = [&](int rc) {
    out.corrupt = IsCorruptCode(rc);
    out.error = connection->Message();
    return std::move(out);
  };

  int rc = sqlite3_open_v2(path.c_str(), &connection->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) return fail(rc);
  sqlite3_extended_result_codes(connection->db, 1);
  // Until the file proves readable, closing must not checkpoint into it or delete its -wal/-shm.
  sqlite3_db_config(connection->db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

  // The first read of the file: a non-database fails here with SQLITE_NOTADB.
  {
    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(connection->db, "PRAGMA quick_check", -1, &check, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    rc = sqlite3_step(check);
    std::string verdict;
    if (rc == SQLITE_ROW) {
      auto text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
      verdict = text ? text : "";
    }
    sqlite3_finalize(check);
    if (rc != SQLITE_ROW) return fail(rc);
    if (verdict != "ok") {
      out.corrupt = true;
      out.error = "integrity check: " + verdict;
      return out;
    }
  }

  for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL",
                          "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, "
                          "value) WITHOUT ROWID"}) {
    rc = sqlite3_exec(connection->db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
  }

  sqlite3_stmt* load = nullptr;
  rc = sqlite3_prepare_v2(connection->db, "SELECT key, type, value FROM prefs", -1, &load, nullptr);
  if (rc != SQLITE_OK) return fail(rc);
  while ((rc = sqlite3_step(load)) == SQLITE_ROW) {
    auto keyText = reinterpret_cast<const char*>(sqlite3_column_text(load, 0));
    std::string key(keyText ? keyText : "", static_cast<size_t>(sqlite3_column_bytes(load, 0)));
    auto typeText = reinterpret_cast<const char*>(sqlite3_column_text(load, 1));
    std::string type = typeText ? typeText : "";
    int valueClass = sqlite3_column_type(load, 2);
    auto skip = [&](const std::string& why) { LogWarning("prefs: skipped entry '{}' in {}: {}", key, path, why); };

    if (type == kTypeInt) {
      if (valueClass != SQLITE_INTEGER) {
        skip(fmt::format("int value stored as {}", StorageClassName(valueClass)));
        continue;
      }
      sqlite3_int64 v = sqlite3_column_int64(load, 2);
      out.values[key] = static_cast<int>(std::clamp<sqlite3_int64>(v, INT_MIN, INT_MAX));
    } else if (type == kTypeFloat) {
      if (valueClass != SQLITE_FLOAT && valueClass != SQLITE_INTEGER) {
        skip(fmt::format("float value stored as {}", StorageClassName(valueClass)));
        continue;
      }
      out.values[key] = static_cast<float>(sqlite3_column_double(load, 2));
    } else if (type == kTypeString) {
      if (valueClass != SQLITE_TEXT && valueClass != SQLITE_BLOB) {
        skip(fmt::format("string value stored as {}", StorageClassName(valueClass)));
        continue;
      }
      auto bytes = static_cast<const char*>(sqlite3_column_blob(load, 2));
      out.values[key] = std::string(bytes ? bytes : "", static_cast<size_t>(sqlite3_column_bytes(load, 2)));
    } else {
      skip(fmt::format("unknown type '{}'", type));
    }
  }
  sqlite3_finalize(load);
  if (rc != SQLITE_DONE) {
    out.values.clear();
    return fail(rc);
  }

  struct Prepared {
    sqlite3_stmt** stmt;
    const char* sql;
  };
  for (auto [stmt, sql] :
       {Prepared{&connection->upsert, "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)"},
        Prepared{&connection->deleteOne, "DELETE FROM prefs WHERE key = ?1"},
        Prepared{&connection->deleteAll, "DELETE FROM prefs"}, Prepared{&connection->begin, "BEGIN IMMEDIATE"},
        Prepared{&connection->commit, "COMMIT"}, Prepared{&connection->rollback, "ROLLBACK"}}) {
    rc = sqlite3_prepare_v3(connection->db, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
    if (rc != SQLITE_OK) {
      out.values.clear();
      return fail(rc);
    }
  }
  sqlite3_db_config(connection->db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  out.connection = std::move(connection);
  return out;
}

Result<std::unique_ptr<Store>> Store::Open(const std::string& dataDir) {
  std::string path = dataDir.empty() || dataDir.back() == '/' ? dataDir + kFileName : dataDir + "/" + kFileName;
  if (auto made = MakeDirectories(dataDir); !made) {
    return Error{fmt::format("cannot open preferences store {}: {}", path, made.error())};
  }

  Loaded outcome = TryOpen(path);
  if (outcome.corrupt) {
    Result<std::string> moved = MoveAside(path);
    if (!moved) return Error{fmt::format("cannot open preferences store {}: {}", path, moved.error())};
    LogWarning("prefs: {} was not a readable database ({}); moved it to {} and started a fresh store", path, outcome.error,
        moved.value());
    outcome = TryOpen(path);
    if (outcome.corrupt) outcome.error = "still unreadable after moving the old file aside: " + outcome.error;
  }
  if (!outcome.connection) {
    return Error{fmt::format("cannot open preferences store {}: {}", path, outcome.error)};
  }
  return std::unique_ptr<Store>(new Store(std::move(path), std::move(outcome.connection), std::move(outcome.values)));
}

Store::Store(std::string path, std::unique_ptr<Connection> connection, std::map<std::string, Value> values)
    : path_(std::move(path)), connection_(std::move(connection)), values_(std::move(values)) {}

Store::~Store() {
  if (!HasPendingWrites()) return;
  if (auto flushed = Flush(); !flushed) LogWarning("prefs: unsaved changes lost: {}", flushed.error());
}

void Store::SetRange(const std::string& key, Range range) { ranges_[key] = range; }

int Store::GetInt(const std::string& key, int defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const int* v = std::get_if<int>(&it->second);
  if (!v) return defaultValue;
  auto range = ranges_.find(key);
  if (range == ranges_.end()) return *v;
  int clamped = std::clamp(*v, range->second.min, range->second.max);
  if (clamped != *v && clampLogged_.insert(key).second)
    LogWarning("prefs: \"{}\" holds {}, out of range: read as {}", key, *v, clamped);
  return clamped;
}

float Store::GetFloat(const std::string& key, float defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const float* v = std::get_if<float>(&it->second);
  return v ? *v : defaultValue;
}

std::string Store::GetString(const std::string& key, const std::string& defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const std::string* v = std::get_if<std::string>(&it->second);
  return v ? *v : defaultValue;
}

void Store::Set(const std::string& key, Value value) {
  auto it = values_.find(key);
  if (it != values_.end()) {
    // Rewriting an unchanged value would only cost a write.
    if (it->second == value) return;
    it->second = std::move(value);
  } else {
    values_.emplace(key, std::move(value));
  }
  pendingKeys_.insert(key);
}

void Store::SetInt(const std::string& key, int value) { Set(key, value); }
void Store::SetFloat(const std::string& key, float value) { Set(key, value); }
void Store::SetString(const std::string& key, const std::string& value) { Set(key, value); }

bool Store::Has(const std::string& key) const { return values_.count(key) > 0; }

std::optional<Store::Type> Store::TypeOf(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return static_cast<Type>(it->second.index());
}

void Store::Delete(const std::string& key) {
  values_.erase(key);
  // Pending even when absent: a skipped unreadable row under this key is removed from the file too.
  pendingKeys_.insert(key);
}

void Store::DeleteAll() {
  values_.clear();
  pendingKeys_.clear();
  pendingDeleteAll_ = true;
}

bool Store::HasPendingWrites() const { return pendingDeleteAll_ || !pendingKeys_.empty(); }

Result<void> Store::Flush() {
  if (!HasPendingWrites()) return {};
  Connection& c = *connection_;
  auto fail = [&]() -> Result<void> {
    std::string message = c.Message();
    if (!sqlite3_get_autocommit(c.db)) c.Run(c.rollback);
    return Error{fmt::format("cannot save preferences to {}: {}", path_, message)};
  };

  if (c.Run(c.begin) != SQLITE_DONE) return fail();
  if (pendingDeleteAll_ && c.Run(c.deleteAll) != SQLITE_DONE) return fail();
  for (const std::string& key : pendingKeys_) {
    auto it = values_.find(key);
    sqlite3_stmt* stmt = it == values_.end() ? c.deleteOne : c.upsert;
    sqlite3_bind_text64(stmt, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    if (it != values_.end()) {
      const Value& value = it->second;
      if (const int* i = std::get_if<int>(&value)) {
        sqlite3_bind_text(stmt, 2, kTypeInt, -1, SQLITE_STATIC);
        sqlite3_bind_int64(stmt, 3, *i);
      } else if (const float* f = std::get_if<float>(&value)) {
        sqlite3_bind_text(stmt, 2, kTypeFloat, -1, SQLITE_STATIC);
        sqlite3_bind_double(stmt, 3, static_cast<double>(*f));
      } else {
        const auto& s = std::get<std::string>(value);
        sqlite3_bind_text(stmt, 2, kTypeString, -1, SQLITE_STATIC);
        sqlite3_bind_text64(stmt, 3, s.data(), s.size(), SQLITE_STATIC, SQLITE_UTF8);
      }
    }
    if (c.Run(stmt) != SQLITE_DONE) return fail();
  }
  if (c.Run(c.commit) != SQLITE_DONE) return fail();
  AfterStoreCommit();

  pendingKeys_.clear();
  pendingDeleteAll_ = false;
  return {};
}

std::vector<Store::Entry> Store::All() const {
  std::vector<Entry> entries;
  entries.reserve(values_.size());
  for (const auto& [key, value] : values_) {
    Entry e;
    e.key = key;
    e.type = static_cast<Type>(value.index());
    if (const int* i = std::get_if<int>(&value)) e.intValue = *i;
    if (const float* f = std::get_if<float>(&value)) e.floatValue = *f;
    if (const auto* s = std::get_if<std::string>(&value)) e.stringValue = *s;
    entries.push_back(std::move(e));
  }
  return entries;
}

}  // namespace eng
