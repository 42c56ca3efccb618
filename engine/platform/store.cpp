// SQLite-backed preferences: load everything at open, serve reads from memory, write batches on Flush.
#include "engine/platform/store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <utility>

#include "engine/core/log.h"
#include "engine/platform/files.h"
#include "engine/platform/host.h"

namespace eng {
namespace {

// Keeps preferences in a SQLite file and serves them from memory: Open loads the rows into
// values_, the getters read that map, Set and Delete change it and note the key, and Flush writes
// the noted keys in one transaction. fileValues_ holds what this process last knew the file to
// contain, which lets Flush notice another game's writes. Open moves a damaged file aside and
// tries the backup copy. When the file cannot be written the store runs without a connection, and
// a later Flush with changes tries to reconnect.
constexpr const char* kFileName = "prefs.db";
constexpr const char* kBackupSuffix = ".backup";
constexpr const char* kLockSuffix = ".lock";
constexpr int kBusyMilliseconds = 500;  // another game's flush takes far less; a frame must not stall long
constexpr auto kBackupSpacing = std::chrono::seconds(1);  // a copy costs a few milliseconds
// These names are stored in each row's type column; if one changed, Decode would skip the existing
// rows as an unknown type.
constexpr const char* kTypeInt = "int";
constexpr const char* kTypeFloat = "float";
constexpr const char* kTypeString = "string";

// With extended result codes on, the low byte still holds the primary code: SQLITE_CORRUPT_INDEX
// is 779, and 779 & 0xff is 11, SQLITE_CORRUPT.
bool IsCorruptCode(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// lstat does not follow links, so a dangling link counts as present. Open relies on this to refuse
// one, as IsRegularFile follows the link and fails.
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
  // rename would silently replace an existing file, so all three names must be free. Two moves
  // within the same second end in the plain name and the same name with ".2".
  for (int n = 2; PathExists(target) || PathExists(target + "-wal") || PathExists(target + "-shm"); ++n) {
    target = base + "." + std::to_string(n);
  }
  if (std::rename(path.c_str(), target.c_str()) != 0) {
    return Error{fmt::format("cannot move unreadable {} aside: {}", path, std::strerror(errno))};
  }
  // SQLite finds a log by its database's name, so the companions take the new name with the same
  // suffix and the moved database keeps its latest commits. A missing companion is normal.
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

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Copies the last good copy into place through a temporary file, so prefs.db is never half written.
Result<void> RestoreBackup(const std::string& backup, const std::string& path) {
  std::string temp = path + ".restoring";
  std::error_code ec;
  // Overwriting lets a temporary file left by an interrupted restore be reused. The backup is
  // copied, not moved, so it is still there afterwards.
  std::filesystem::copy_file(backup, temp, std::filesystem::copy_options::overwrite_existing, ec);
  if (!ec) std::filesystem::rename(temp, path, ec);
  if (ec) {
    std::filesystem::remove(temp);
    return Error{ec.message()};
  }
  return {};
}

// The higher of two values of one type; strings compare character by character, the longer length kept.
int Higher(int ours, int theirs) { return std::max(ours, theirs); }
float Higher(float ours, float theirs) { return std::max(ours, theirs); }
// A maximum for each position, not the larger of two numbers: "1203" and "131" merge to "1313",
// the last character coming from the longer string.
std::string Higher(const std::string& ours, const std::string& theirs) {
  std::string merged = ours.size() >= theirs.size() ? ours : theirs;
  for (size_t i = 0; i < std::min(ours.size(), theirs.size()); ++i) merged[i] = std::max(ours[i], theirs[i]);
  return merged;
}

}  // namespace

// Owns the database handle and its prepared statements. It is not copyable, since two owners would
// release the same handles twice.
struct Store::Connection {
  sqlite3* db = nullptr;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* deleteOne = nullptr;
  sqlite3_stmt* deleteAll = nullptr;
  sqlite3_stmt* begin = nullptr;
  sqlite3_stmt* commit = nullptr;
  sqlite3_stmt* rollback = nullptr;
  sqlite3_stmt* readOne = nullptr;

  Connection() = default;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  // Statements go first, because sqlite3_close refuses to close a handle that still has some.
  // Finalizing null does nothing, so a connection that failed halfway through TryOpen can be
  // destroyed too.
  ~Connection() {
    for (sqlite3_stmt* stmt : {upsert, deleteOne, deleteAll, begin, commit, rollback, readOne}) sqlite3_finalize(stmt);
    sqlite3_close(db);
  }

  // SQLite gives the text of the most recent call on the handle, so it has to be read before a
  // rollback or any other call. The handle is null when SQLite could not allocate it.
  std::string Message() const { return db ? sqlite3_errmsg(db) : "out of memory"; }
  static std::optional<Value> Decode(sqlite3_stmt* stmt, int column, std::string& why);
  int Load(const std::string& path, std::map<std::string, Value>& values);  // a SQLite code
  std::string ShapeProblem(int& rc);

  // Runs a statement to completion and readies it for reuse.
  int Run(sqlite3_stmt* stmt) {
    int rc = sqlite3_step(stmt);
    // The step's code is kept as the result. Clearing the bindings matters because Flush binds
    // strings without copying them, and no pointer to them may stay behind.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc;
  }
};

// Has three outcomes: with a connection the open succeeded; with corrupt set, Open may move the
// file aside; with neither, the file is only out of reach for now, as when locked, and must stay
// where it is.
struct Store::Loaded {
  std::unique_ptr<Connection> connection;  // set on success
  std::map<std::string, Value> values;
  bool corrupt = false;
  std::string error;  // why it failed; with corrupt, why the file is unreadable
};

// One row's value from columns (type, value) of `stmt`; empty, with the reason, when it is unusable.
std::optional<Store::Value> Store::Connection::Decode(sqlite3_stmt* stmt, int column, std::string& why) {
  auto typeText = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
  std::string type = typeText ? typeText : "";
  // Asked before the value is read, since a reading call may convert the value and leave its type
  // undefined.
  int valueClass = sqlite3_column_type(stmt, column + 1);
  if (type == kTypeInt) {
    // Values beyond the range of int are clamped rather than wrapped: 3000000000 reads as
    // 2147483647.
    if (valueClass == SQLITE_INTEGER)
      return static_cast<int>(std::clamp<sqlite3_int64>(sqlite3_column_int64(stmt, column + 1), INT_MIN, INT_MAX));
    why = fmt::format("int value stored as {}", StorageClassName(valueClass));
  } else if (type == kTypeFloat) {
    // An integer is accepted too, so a stored 2 reads as 2.0.
    if (valueClass == SQLITE_FLOAT || valueClass == SQLITE_INTEGER)
      return static_cast<float>(sqlite3_column_double(stmt, column + 1));
    why = fmt::format("float value stored as {}", StorageClassName(valueClass));
  } else if (type == kTypeString) {
    if (valueClass == SQLITE_TEXT || valueClass == SQLITE_BLOB) {
      // Read as bytes with an explicit length, so zero bytes inside a string survive. SQLite
      // returns null for an empty blob, hence the fallback.
      auto bytes = static_cast<const char*>(sqlite3_column_blob(stmt, column + 1));
      return std::string(bytes ? bytes : "", static_cast<size_t>(sqlite3_column_bytes(stmt, column + 1)));
    }
    why = fmt::format("string value stored as {}", StorageClassName(valueClass));
  } else {
    why = fmt::format("unknown type '{}'", type);
  }
  return std::nullopt;
}

// Reads every row into values. A row that Decode refuses is logged and skipped but stays in the
// file until its key is set or deleted.
int Store::Connection::Load(const std::string& path, std::map<std::string, Value>& values) {
  sqlite3_stmt* load = nullptr;
  int rc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs", -1, &load, nullptr);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(load)) == SQLITE_ROW) {
    auto keyText = reinterpret_cast<const char*>(sqlite3_column_text(load, 0));
    std::string key(keyText ? keyText : "", static_cast<size_t>(sqlite3_column_bytes(load, 0)));
    std::string why;
    if (std::optional<Value> value = Decode(load, 1, why))
      values[key] = std::move(*value);
    else
      LogWarning("prefs: skipped entry '{}' in {}: {}", key, path, why);
  }
  sqlite3_finalize(load);
  // An error partway through must not pass for a complete set, so the rows read so far are
  // dropped.
  if (rc != SQLITE_DONE) values.clear();
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Why an existing schema object named prefs cannot be the store's table, or empty when it can (or is absent).
std::string Store::Connection::ShapeProblem(int& rc) {
  sqlite3_stmt* q = nullptr;
  std::string problem;
  // Names are compared in lower case because SQLite ignores case in them: a view called "Prefs"
  // would clash as well.
  rc = sqlite3_prepare_v2(db, "SELECT type FROM sqlite_schema WHERE lower(name) = 'prefs'", -1, &q, nullptr);
  if (rc != SQLITE_OK) return "";
  while ((rc = sqlite3_step(q)) == SQLITE_ROW) {
    auto type = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
    if (type && std::strcmp(type, "table") != 0) problem = fmt::format("\"prefs\" is not a table ({})", type);
  }
  sqlite3_finalize(q);
  // A problem found here comes back with rc still at SQLITE_DONE, not SQLITE_OK, so the caller
  // must look at the text before the code.
  if (rc != SQLITE_DONE || !problem.empty()) return problem;

  // pk is the column's place in the primary key counted from 1, and 0 for columns outside it. A
  // missing table yields no rows, which is accepted because TryOpen creates it afterwards.
  rc = sqlite3_prepare_v2(db, "SELECT lower(name), pk FROM pragma_table_info('prefs')", -1, &q, nullptr);
  if (rc != SQLITE_OK) return "";
  std::map<std::string, int> columns;
  while ((rc = sqlite3_step(q)) == SQLITE_ROW) {
    auto name = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
    columns[name ? name : ""] = sqlite3_column_int(q, 1);
  }
  sqlite3_finalize(q);
  if (rc != SQLITE_DONE) return "";
  rc = SQLITE_OK;
  const std::map<std::string, int> expected = {{"key", 1}, {"type", 0}, {"value", 0}};
  if (!columns.empty() && columns != expected) return "the \"prefs\" table has another shape";
  return "";
}

// One open of an existing or new file; never renames anything.
Store::Loaded Store::TryOpen(const std::string& path) {
  Loaded out;
  auto connection = std::make_unique<Connection>();
  // Reads the message while the connection is still open; the connection is then closed as TryOpen
  // returns, and out.connection stays null.
  auto fail = [&](int rc) {
    out.corrupt = IsCorruptCode(rc);
    out.error = connection->Message();
    return std::move(out);
  };

  // SQLite may fall back to a read-only handle when the file is write-protected, and still report
  // success. Open and Reconnect therefore ask sqlite3_db_readonly afterwards.
  int rc = sqlite3_open_v2(path.c_str(), &connection->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) return fail(rc);
  sqlite3_extended_result_codes(connection->db, 1);
  sqlite3_busy_timeout(connection->db, kBusyMilliseconds);
  // Until the file proves readable, closing must not checkpoint into it or delete its -wal/-shm.
  sqlite3_db_config(connection->db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

  // The first read of the file: a non-database fails here with SQLITE_NOTADB.
  {
    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(connection->db, "PRAGMA quick_check", -1, &check, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    // A sound file gives the single row "ok"; otherwise the first row already names a problem, so
    // no more are read.
    rc = sqlite3_step(check);
    std::string verdict;
    if (rc == SQLITE_ROW) {
      auto text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
      verdict = text ? text : "";
    }
    sqlite3_finalize(check);
    // A failure such as a busy file goes through the code test in fail, so it is not taken for
    // corruption and the file is not moved.
    if (rc != SQLITE_ROW) return fail(rc);
    if (verdict != "ok") {
      out.corrupt = true;
      out.error = "integrity check: " + verdict;
      return out;
    }
  }
  // A prefs of another kind would stop the game at every start: it is as unusable as a damaged file.
  std::string shape = connection->ShapeProblem(rc);
  if (!shape.empty()) {
    out.corrupt = true;
    out.error = shape;
    return out;
  }
  if (rc != SQLITE_OK) return fail(rc);

  // These may write to the file, so they run only after the checks have passed. In WAL mode,
  // synchronous=FULL syncs the log at each commit. The value column has no declared type, so
  // SQLite keeps each value in the storage class it was bound with, which Decode checks.
  for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL",
                          "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, "
                          "value) WITHOUT ROWID"}) {
    rc = sqlite3_exec(connection->db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
  }

  if (rc = connection->Load(path, out.values); rc != SQLITE_OK) return fail(rc);

  struct Prepared {
    sqlite3_stmt** stmt;
    const char* sql;
  };
  // Preparing comes after the table exists, since SQLite rejects a statement that names a missing
  // table. BEGIN IMMEDIATE takes the write lock at the start instead of at the first write.
  for (auto [stmt, sql] :
       {Prepared{&connection->upsert, "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)"},
        Prepared{&connection->deleteOne, "DELETE FROM prefs WHERE key = ?1"},
        Prepared{&connection->deleteAll, "DELETE FROM prefs"}, Prepared{&connection->begin, "BEGIN IMMEDIATE"},
        Prepared{&connection->commit, "COMMIT"}, Prepared{&connection->rollback, "ROLLBACK"},
        Prepared{&connection->readOne, "SELECT type, value FROM prefs WHERE key = ?1"}}) {
    rc = sqlite3_prepare_v3(connection->db, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
    if (rc != SQLITE_OK) {
      // Load has already filled the values; a failed open must not hand them out.
      out.values.clear();
      return fail(rc);
    }
  }
  // The file has proved readable and usable, so closing may again fold the log into it.
  sqlite3_db_config(connection->db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  out.connection = std::move(connection);
  return out;
}

// The values of a file that cannot be opened for writing, read without touching it or its folder.
Store::Loaded Store::ReadOnly(const std::string& path) {
  Loaded out;
  // A missing file is no error here: the result is simply empty.
  if (!IsRegularFile(path)) return out;
  std::string uri = "file:";
  // Escapes the characters that would end the path or start an escape in a URI: "a?b#c" becomes
  // "a%3Fb%23c".
  for (char c : path) uri += c == '%' || c == '?' || c == '#' ? fmt::format("%{:02X}", c) : std::string(1, c);
  // Immutable tells SQLite that the file will not change, so it takes no locks and creates no
  // companion files, which a write-protected folder would refuse.
  uri += "?immutable=1";
  Connection connection;
  int rc = sqlite3_open_v2(uri.c_str(), &connection.db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
  if (rc == SQLITE_OK) rc = connection.Load(path, out.values);
  if (rc != SQLITE_OK) LogWarning("prefs: cannot read {}: {}", path, connection.Message());
  return out;
}

Result<std::unique_ptr<Store>> Store::Open(const std::string& dataDir) {
  // "saves" and "saves/" both give "saves/prefs.db"; an empty folder name gives "prefs.db" in the
  // working directory.
  std::string path = dataDir.empty() || dataDir.back() == '/' ? dataDir + kFileName : dataDir + "/" + kFileName;
  auto cannotOpen = [&](const std::string& why) {
    return Error{fmt::format("cannot open preferences store {}: {}", path, why)};
  };
  if (auto made = MakeDirectories(dataDir); !made) return cannotOpen(made.error());
  // A folder or a dangling link of this name is refused before anything is created or renamed.
  if (PathExists(path) && !IsRegularFile(path)) return cannotOpen("it is not a file");

  // Advisory: a second game is told, and its flushes merge rather than overwrite.
  int lockFd = ::open((path + kLockSuffix).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  bool shared = false;
  if (lockFd >= 0 && ::flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
    // errno is read before close, which may change it. Only EWOULDBLOCK means that someone else
    // holds the lock; after any other failure the game goes on without a lock or a warning.
    shared = errno == EWOULDBLOCK;
    ::close(lockFd);
    lockFd = -1;
  }
  if (shared) LogWarning("prefs: another game is using {}; neither writes older progress over newer", dataDir);

  Loaded outcome = TryOpen(path);
  if (outcome.corrupt) {
    std::string why = outcome.error;
    Result<std::string> moved = MoveAside(path);
    if (!moved) {
      if (lockFd >= 0) ::close(lockFd);
      return cannotOpen(moved.error());
    }
    std::string backup = path + kBackupSuffix;
    std::string restoredNote = "started a fresh store";
    if (IsRegularFile(backup)) {
      if (auto restored = RestoreBackup(backup, path); !restored) {
        restoredNote = "could not restore " + backup + " (" + restored.error() + "), started a fresh store";
      } else if (outcome = TryOpen(path); outcome.connection) {
        restoredNote = "restored the last good copy from " + backup;
      } else {
        // The copy is no better: it goes aside too, under its own corrupt- name.
        if (outcome.corrupt && MoveAside(path))
          restoredNote = "found " + backup + " unreadable too; started a fresh store";
      }
    }
    LogWarning("prefs: {} was not a readable database ({}); moved it to {} and {}", path, why, moved.value(),
               restoredNote);
    // With the damaged file gone, this creates an empty one. It is skipped when the restored copy
    // has opened.
    if (!outcome.connection) outcome = TryOpen(path);
    if (outcome.corrupt) outcome.error = "still unreadable after moving the old file aside: " + outcome.error;
  }
  // Only a file that is still corrupt makes Open fail here; one that merely cannot be opened goes
  // on to the unsaved mode below.
  if (outcome.corrupt) {
    if (lockFd >= 0) ::close(lockFd);
    return cannotOpen(outcome.error);
  }
  // Played unsaved, rather than not at all: Flush reports it and tries again.
  if (outcome.connection && sqlite3_db_readonly(outcome.connection->db, "main") == 1) {
    // Only the connection is dropped: the values TryOpen loaded through it stay in outcome and are
    // used.
    outcome.connection.reset();
    outcome.error = sqlite3_errstr(SQLITE_READONLY);
  } else if (!outcome.connection) {
    // A failed TryOpen returns no values, so they are read separately, to let the player at least
    // see the saved progress.
    outcome.values = ReadOnly(path).values;
  }
  if (!outcome.connection) {
    LogWarning("prefs: cannot write {} ({}); progress stays unsaved until it can be written", path, outcome.error);
  }
  std::unique_ptr<Store> store(new Store(std::move(path), std::move(outcome.connection), std::move(outcome.values)));
  store->lockFd_ = lockFd;
  store->sharedFolder_ = shared;
  return store;
}

// fileValues_ copies the member values_, not the parameter, which has been moved from by then.
// This needs values_ to be declared before fileValues_.
Store::Store(std::string path, std::unique_ptr<Connection> connection, std::map<std::string, Value> values)
    : path_(std::move(path)), connection_(std::move(connection)), values_(std::move(values)), fileValues_(values_) {}

Store::~Store() {
  if (HasPendingWrites())
    if (auto flushed = Flush(); !flushed) LogWarning("prefs: unsaved changes lost: {}", flushed.error());
  // Passes true to ignore the spacing, since no later Flush will come to make a postponed copy. It
  // is skipped while changes remain unsaved.
  if (!HasPendingWrites()) BackUpIfAsked(true);
  // Closing the descriptor releases the lock, after the last flush and backup, so a game started
  // meanwhile still learns that the folder is in use.
  if (lockFd_ >= 0) ::close(lockFd_);
}

void Store::SetRange(const std::string& key, Range range) { ranges_[key] = range; }
void Store::SetKeep(const std::string& key, Keep keep) { keeps_[key] = keep; }

// An absent key or a value of another type gives the default. The range applies only to what is
// returned: with a range of 0 to 10, a stored 15 reads as 10 while the map and the file keep 15.
int Store::GetInt(const std::string& key, int defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const int* v = std::get_if<int>(&it->second);
  if (!v) return defaultValue;
  auto range = ranges_.find(key);
  if (range == ranges_.end()) return *v;
  int clamped = std::clamp(*v, range->second.min, range->second.max);
  // insert reports whether the key is new, so each key is logged once however often it is read.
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

// Equality covers the type as well, so replacing int 1 with float 1 counts as a change. After
// DeleteAll the key is absent, so even its former value is noted for writing again.
void Store::Set(const std::string& key, Value value) {
  auto it = values_.find(key);
  if (it != values_.end()) {
    // Rewriting an unchanged value would only cost a write.
    if (it->second == value) return;
    it->second = std::move(value);
  } else {
    values_.emplace(key, std::move(value));
  }
  // Only the key is noted; Flush looks up the value, so several changes before a flush cost one
  // write.
  pendingKeys_.insert(key);
}

void Store::SetInt(const std::string& key, int value) { Set(key, value); }
void Store::SetFloat(const std::string& key, float value) { Set(key, value); }
void Store::SetString(const std::string& key, const std::string& value) { Set(key, value); }

bool Store::Has(const std::string& key) const { return values_.count(key) > 0; }

std::optional<Store::Type> Store::TypeOf(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  // Casts the variant's index, so the enumerators of Type must stay in the order of Value's
  // alternatives. All relies on the same order.
  return static_cast<Type>(it->second.index());
}

void Store::Delete(const std::string& key) {
  values_.erase(key);
  // Pending even when absent: a skipped unreadable row under this key is removed from the file too.
  pendingKeys_.insert(key);
}

void Store::DeleteAll() {
  values_.clear();
  // Earlier changes are covered by the full delete. Keys set from now on are noted afresh, and
  // Flush writes them after deleting.
  pendingKeys_.clear();
  pendingDeleteAll_ = true;
}

bool Store::HasPendingWrites() const { return pendingDeleteAll_ || !pendingKeys_.empty(); }

// Saves everything pending or nothing: a failure rolls back and leaves the pending keys in place,
// so the next call tries them all again.
Result<void> Store::Flush() {
  if (!HasPendingWrites()) {
    // A backup put off by the spacing gets its chance here, even when there is nothing to write.
    BackUpIfAsked();
    return {};
  }
  auto cannotSave = [&](const std::string& why) {
    unsavedReason_ = why;
    return Error{fmt::format("cannot save preferences to {}: {}", path_, why)};
  };
  if (fullDisk_) return cannotSave(sqlite3_errstr(SQLITE_FULL));
  if (!connection_)
    if (auto r = Reconnect(); !r) return cannotSave(r.error());
  Connection& c = *connection_;
  auto fail = [&]() -> Result<void> {
    // The code and a copy of the message are taken first, because the rollback would replace both
    // and resetting the connection would free the text.
    int rc = sqlite3_extended_errcode(c.db) & 0xff;
    std::string message = c.Message();
    // Autocommit is off only inside a transaction. After a failed BEGIN, or when SQLite has rolled
    // back by itself, there is nothing to undo.
    if (!sqlite3_get_autocommit(c.db)) c.Run(c.rollback);
    // A file that turned read-only or vanished needs a new connection once it can be written again.
    if (rc == SQLITE_READONLY || rc == SQLITE_CANTOPEN || rc == SQLITE_PERM) connection_.reset();
    return cannotSave(message);
  };

  // Waits up to kBusyMilliseconds for another writer. Once it succeeds, no other process can
  // commit between the reads below and this commit.
  if (c.Run(c.begin) != SQLITE_DONE) return fail();
  if (pendingDeleteAll_ && c.Run(c.deleteAll) != SQLITE_DONE) return fail();
  for (const std::string& key : pendingKeys_) {
    auto it = values_.find(key);
    auto keep = keeps_.find(key);
    // Merging applies to values that exist here; a deletion is written as it is. After a full
    // delete in this transaction the read finds no row, so old progress does not come back.
    if (it != values_.end() && keep != keeps_.end() && keep->second == Keep::Highest) {
      // Read under the write lock: another game may have gone further since this one opened the file.
      sqlite3_bind_text64(c.readOne, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
      int rc = sqlite3_step(c.readOne);
      std::string why;
      std::optional<Value> stored = rc == SQLITE_ROW ? Connection::Decode(c.readOne, 0, why) : std::nullopt;
      // Decode has copied the value out, so the row may go. The reset also readies the statement
      // for the next key.
      sqlite3_reset(c.readOne);
      sqlite3_clear_bindings(c.readOne);
      if (rc != SQLITE_ROW && rc != SQLITE_DONE) return fail();
      auto known = fileValues_.find(key);
      // Tells another game's write from a deliberate lowering here. Say the file was known to hold
      // 5 and this game sets 3: if the file still holds 5, then 3 is written; if it now holds 8,
      // the merge writes 8.
      bool changedElsewhere = stored && (known == fileValues_.end() || known->second != *stored);
      // Equal indexes are what make std::get valid in the merge; when the types differ, this
      // game's value wins. The merged value also goes into values_, so the getters return it from
      // then on.
      if (changedElsewhere && stored->index() == it->second.index())
        it->second = std::visit(
            [&](const auto& ours) -> Value { return Higher(ours, std::get<std::decay_t<decltype(ours)>>(*stored)); },
            it->second);
    }
    sqlite3_stmt* stmt = it == values_.end() ? c.deleteOne : c.upsert;
    // SQLITE_STATIC makes SQLite use the string in place. The key and value sit in containers that
    // do not change before Run clears the bindings.
    sqlite3_bind_text64(stmt, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    if (it != values_.end()) {
      const Value& value = it->second;
      if (const int* i = std::get_if<int>(&value)) {
        sqlite3_bind_text(stmt, 2, kTypeInt, -1, SQLITE_STATIC);
        sqlite3_bind_int64(stmt, 3, *i);
      } else if (const float* f = std::get_if<float>(&value)) {
        sqlite3_bind_text(stmt, 2, kTypeFloat, -1, SQLITE_STATIC);
        // float to double is exact, so the value reads back equal and is not mistaken for another
        // game's change.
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

  // Brought up to date only after the commit; if it ran ahead of the file, a retry would misjudge
  // what another game had changed. Keys that were not pending keep their old entry.
  if (pendingDeleteAll_) fileValues_.clear();
  for (const std::string& key : pendingKeys_) {
    auto it = values_.find(key);
    if (it == values_.end())
      fileValues_.erase(key);
    else
      fileValues_[key] = it->second;
  }
  pendingKeys_.clear();
  pendingDeleteAll_ = false;
  unsavedReason_.clear();
  BackUpIfAsked();
  return {};
}

Result<void> Store::Reconnect() {
  Loaded fresh = TryOpen(path_);
  if (!fresh.connection) return Error{fresh.error};
  // A read-only handle would only fail at the write, so it is refused here and the changes stay
  // pending.
  if (sqlite3_db_readonly(fresh.connection->db, "main") == 1) return Error{sqlite3_errstr(SQLITE_READONLY)};
  // For every key not changed here the file is at least as new as this copy.
  for (auto& [key, value] : fresh.values) {
    // Pending keys keep this game's value, and their fileValues_ entry stays old on purpose, so
    // that Flush can still see that the file has moved on.
    if (pendingDeleteAll_ || pendingKeys_.count(key)) continue;
    // Copied first, because the next line moves the value away.
    fileValues_[key] = value;
    values_[key] = std::move(value);
  }
  connection_ = std::move(fresh.connection);
  Log("prefs: {} can be written again", path_);
  return {};
}

// SQLite's online copy into a temporary file, renamed over the backup only once it is complete.
void Store::BackUpIfAsked(bool evenIfRecent) {
  if (!backupWanted_ || !connection_) return;
  auto now = std::chrono::steady_clock::now();
  // A default lastBackup_ means that none was made yet. After a copy at 10.0 s, a request at 10.4
  // s waits, and a flush at 11.0 s carries it out.
  if (!evenIfRecent && lastBackup_ != decltype(lastBackup_){} && now - lastBackup_ < kBackupSpacing) return;
  // Cleared before the attempt, so a failing backup is not repeated at each flush but waits until
  // one is wanted again.
  backupWanted_ = false;
  lastBackup_ = now;
  std::string backup = path_ + kBackupSuffix;
  std::string temp = backup + ".tmp";
  // Otherwise a file left by an interrupted copy would be opened as an existing database.
  std::remove(temp.c_str());
  sqlite3* dest = nullptr;
  int rc = sqlite3_open_v2(temp.c_str(), &dest, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc == SQLITE_OK) {
    if (sqlite3_backup* copy = sqlite3_backup_init(dest, "main", connection_->db, "main")) {
      // -1 copies all pages in one step. The finish call is needed even after a failed step, to
      // release the copy, but it does not report a busy or locked step, so the step's own code
      // takes precedence.
      int step = sqlite3_backup_step(copy, -1);
      int finish = sqlite3_backup_finish(copy);
      rc = step == SQLITE_DONE ? finish : step;
    } else {
      rc = sqlite3_errcode(dest);
    }
  }
  // Taken before the close, which frees the handle the message comes from.
  std::string why = rc == SQLITE_OK ? "" : dest ? sqlite3_errmsg(dest) : "out of memory";
  sqlite3_close(dest);
  if (rc == SQLITE_OK && std::rename(temp.c_str(), backup.c_str()) != 0) why = std::strerror(errno);
  if (why.empty()) return;
  std::remove(temp.c_str());
  LogWarning("prefs: cannot keep a backup in {}: {}", backup, why);
}

// Lists the values in key order, unsaved changes included. Only the field matching the type is
// filled, and integers appear as stored, without the clamping GetInt does.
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
