// Tests for the preferences store: typed reads, persistence, SIGKILL durability and damaged files.
#include "engine/platform/store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/log.h"

#include "tests/common/support.h"
#include "tests/common/unwritable.h"

namespace eng {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

using TempFolder = testing_support::TempDir;

// Installs itself as the log sink for its lifetime and puts the earlier sink back afterwards.
// Captures may nest, as in the odd rows test, but must then end in reverse order, because each one
// restores the sink it found.
class LogCapture {
 public:
  // The sink holds a pointer to this object, so the object must stay where it was built.
  // Installing it happens while previous_ is initialised; lines_ is declared before that and so is
  // ready for the first line.
  LogCapture() : previous_(SetLogSink([this](std::string_view line) { lines_.emplace_back(line); })) {}
  ~LogCapture() { SetLogSink(std::move(previous_)); }
  const std::vector<std::string>& lines() const { return lines_; }
  // Counts lines, not occurrences: a line holding the text twice adds 1. This lets tests demand
  // exactly one report.
  int CountContaining(const std::string& text) const {
    int n = 0;
    for (const auto& line : lines_) n += line.find(text) != std::string::npos;
    return n;
  }

 private:
  std::vector<std::string> lines_;
  LogSink previous_;
};

// Binary mode keeps the bytes as they are for exact comparison. A file that cannot be opened reads
// as an empty string, so comparing it with non-empty bytes fails.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  // The length is passed explicitly, so NUL bytes inside noise or database pages are written too.
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Main files moved aside, without their -wal/-shm companions.
std::vector<std::string> CorruptFiles(const std::string& dir) {
  // The order follows the directory iterator, which promises none. Callers holding more than one
  // result must sort or only count.
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(dir)) {
    std::string name = entry.path().filename().string();
    // A file moved aside takes its log along under the same prefix. Without this filter one
    // damaged store with a log would count as two.
    bool companion = name.ends_with("-wal") || name.ends_with("-shm");
    if (name.starts_with("prefs.db.corrupt-") && !companion) found.push_back(entry.path().string());
  }
  return found;
}

// ASSERT macros need a function returning void, so a failure is recorded with EXPECT and reported
// as null. Callers therefore follow with ASSERT_TRUE(store) before using the pointer.
std::unique_ptr<Store> OpenOrFail(const std::string& dir) {
  auto store = Store::Open(dir);
  EXPECT_TRUE(store.ok()) << store.error();
  return store.ok() ? std::move(store.value()) : nullptr;
}

// Runs SQL on the file directly, as another program (or an older build) would have.
void RunSql(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  // A failed ASSERT leaves only this helper; the calling test goes on.
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* message = nullptr;
  int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
  EXPECT_EQ(rc, SQLITE_OK) << (message ? message : "");
  // SQLite allocates the message, so SQLite must free it. On success it is still null, which
  // sqlite3_free accepts.
  sqlite3_free(message);
  // Closing here releases the file before the test opens a store on it.
  sqlite3_close(db);
}

TEST(StoreTest, ReadsGiveStoredValueOrDefault) {
  TempFolder dir;
  auto store = OpenOrFail(dir.path());
  ASSERT_TRUE(store);

  // At most one optional is set in each row. The getters of the other types must then give their
  // default: "anInt" holds 7, yet GetFloat("anInt", 1.5f) is expected to be 1.5 and not 7.
  struct Case {
    const char* key;
    std::optional<int> storedInt;
    std::optional<float> storedFloat;
    std::optional<std::string> storedString;
  };
  const Case cases[] = {
      {"missing", {}, {}, {}},
      {"anInt", 7, {}, {}},
      {"aFloat", {}, 2.5f, {}},
      {"aString", {}, {}, "hi"},
  };
  // Runs every key through all three getters, with and without a default. It serves both the empty
  // store, where the optionals are blanked, and the filled one.
  auto check = [&](const Case& c) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(store->GetInt(c.key), c.storedInt.value_or(0));
    EXPECT_EQ(store->GetInt(c.key, -5), c.storedInt.value_or(-5));
    EXPECT_EQ(store->GetFloat(c.key), c.storedFloat.value_or(0.0f));
    EXPECT_EQ(store->GetFloat(c.key, 1.5f), c.storedFloat.value_or(1.5f));
    EXPECT_EQ(store->GetString(c.key), c.storedString.value_or(""));
    EXPECT_EQ(store->GetString(c.key, "fallback"), c.storedString.value_or("fallback"));
  };

  // Empty store: every key gives the defaults.
  for (const Case& c : cases) check(Case{c.key, {}, {}, {}});
  EXPECT_TRUE(store->All().empty());

  store->SetInt("anInt", 7);
  store->SetFloat("aFloat", 2.5f);
  store->SetString("aString", "hi");
  for (const Case& c : cases) check(c);
}

// A range bounds what a stored int reads as, never the default nor what is kept, and logs once per key.
TEST(StoreTest, ARangeClampsStoredIntsOnRead) {
  // Declared before the store, so it is destroyed after it and also catches lines logged while the
  // store closes.
  LogCapture log;
  TempFolder dir;
  auto store = OpenOrFail(dir.path());
  ASSERT_TRUE(store);
  store->SetRange("level", {1, 20});
  EXPECT_EQ(store->GetInt("level", -5), -5) << "absent: the default as given";
  store->SetString("level", "x");
  // The default 99 lies outside 1 to 20 and must still come back unclamped, because no int is
  // stored under the key.
  EXPECT_EQ(store->GetInt("level", 99), 99) << "another type: the default";
  store->SetInt("level", INT_MIN);
  EXPECT_EQ(store->GetInt("level"), 1);
  store->SetInt("level", 500);
  EXPECT_EQ(store->GetInt("level"), 20);
  store->SetInt("level", 20);
  // The upper bound is inclusive: 20 reads as 20 and is not reported.
  EXPECT_EQ(store->GetInt("level"), 20);
  store->SetInt("other", 500);
  EXPECT_EQ(store->GetInt("other"), 500) << "no range";
  // Two reads were out of range by now, INT_MIN read as 1 and 500 read as 20, but only the first
  // may log. A key read every frame would otherwise flood the log.
  EXPECT_EQ(log.CountContaining("out of range"), 1);
  EXPECT_EQ(log.CountContaining("\"level\" holds -2147483648, out of range: read as 1"), 1);
  store->SetInt("level", 500);
  // All() shows the stored entry without the range applied, so it gives 500 where GetInt would
  // give 20.
  auto all = store->All();
  auto kept = std::find_if(all.begin(), all.end(), [](const Store::Entry& e) { return e.key == "level"; });
  ASSERT_NE(kept, all.end());
  EXPECT_EQ(kept->intValue, 500) << "the stored value is kept as it is";
}

TEST(StoreTest, HasTypeOfAndDeletes) {
  TempFolder dir;
  {
    auto store = OpenOrFail(dir.path());
    ASSERT_TRUE(store);
    store->SetInt("i", 1);
    store->SetFloat("f", 1.0f);
    store->SetString("s", "x");
    EXPECT_EQ(store->TypeOf("i"), Store::Type::Int);
    EXPECT_EQ(store->TypeOf("f"), Store::Type::Float);
    EXPECT_EQ(store->TypeOf("s"), Store::Type::String);
    EXPECT_EQ(store->TypeOf("none"), std::nullopt);
    EXPECT_FALSE(store->Has("none"));

    store->Delete("f");
    // Deleting an absent key must do no harm and must leave the other keys alone.
    store->Delete("never-set");
    EXPECT_FALSE(store->Has("f"));
    EXPECT_EQ(store->TypeOf("f"), std::nullopt);
    EXPECT_TRUE(store->Has("i"));
    EXPECT_TRUE(store->Has("s"));
    // Flushes the deletion of "f" together with the sets, so the next block can check that the key
    // does not return from the file.
    ASSERT_TRUE(store->Flush().ok());
  }
  {
    auto store = OpenOrFail(dir.path());
    ASSERT_TRUE(store);
    EXPECT_FALSE(store->Has("f"));
    EXPECT_EQ(store->GetInt("i"), 1);

    // A set after DeleteAll in the same batch survives it.
    store->DeleteAll();
    EXPECT_FALSE(store->Has("i"));
    EXPECT_TRUE(store->All().empty());
    store->SetInt("after", 2);
    ASSERT_TRUE(store->Flush().ok());
  }
  auto store = OpenOrFail(dir.path());
  ASSERT_TRUE(store);
  auto all = store->All();
  // Exactly one entry: DeleteAll has to clear the rows an earlier run left in the file, here "i"
  // and "s", and not just what this run set.
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].key, "after");
  EXPECT_EQ(all[0].intValue, 2);
}

// The two spellings must stay separate in memory and in the file. A key comparison that ignores
// case would merge them into one row and lose a value at the restart.
TEST(StoreTest, KeysAreCaseSensitive) {
  TempFolder dir;
  {
    auto store = OpenOrFail(dir.path());
    ASSERT_TRUE(store);
    store->SetInt("Mode", 1);
    store->SetInt("mode", 2);
    EXPECT_EQ(store->GetInt("Mode"), 1);
    EXPECT_EQ(store->GetInt("mode"), 2);
    EXPECT_FALSE(store->Has("MODE"));
  }
  auto store = OpenOrFail(dir.path());
  ASSERT_TRUE(store);
  auto all = store->All();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].key, "Mode");  // bytewise order: uppercase first
  EXPECT_EQ(all[1].key, "mode");
  // Deleting one spelling must not take the other with it.
  store->Delete("mode");
  EXPECT_EQ(store->GetInt("Mode"), 1);
}

// One value to store and read back. Only the member that matches type is used; the defaults let
// each row leave out the rest.
struct Sample {
  std::string key;
  Store::Type type;
  int i = 0;
  float f = 0;
  std::string s{};
};

// Shared by SetSamples and ExpectSamples, so what is written and what is expected cannot drift
// apart. Keys must be distinct, since the entry count is compared with the size of this list. The
// sample with a NUL needs its s suffix: "a\0b"s has three characters, while the bare literal would
// stop after "a".
const std::vector<Sample>& Samples() {
  static const std::vector<Sample> samples = {
      {"int.zero", Store::Type::Int, 0},
      {"int.negative", Store::Type::Int, -42},
      {"int.max", Store::Type::Int, INT_MAX},
      {"int.min", Store::Type::Int, INT_MIN},
      {"float.three", Store::Type::Float, 0, 3.0f},
      {"float.negative", Store::Type::Float, 0, -0.25f},
      {"float.tiny", Store::Type::Float, 0, 1e-30f},
      {"float.odd", Store::Type::Float, 0, 123456.789f},
      {"string.empty", Store::Type::String, 0, 0, ""},
      {"string.plain", Store::Type::String, 0, 0, "hello"},
      {"string.unicode", Store::Type::String, 0, 0, "h\u00e9llo \u2713 \u65e5\u672c \U0001F3AF"},
      {"string.nul", Store::Type::String, 0, 0, "a\0b"s},
      {"key with spaces \u00fc", Store::Type::Int, 0, 0, ""},
  };
  return samples;
}

void SetSamples(Store& store) {
  for (const Sample& s : Samples()) {
    switch (s.type) {
      case Store::Type::Int:
        store.SetInt(s.key, s.i);
        break;
      case Store::Type::Float:
        store.SetFloat(s.key, s.f);
        break;
      case Store::Type::String:
        store.SetString(s.key, s.s);
        break;
    }
  }
}

void ExpectSamples(const Store& store) {
  // Comparing the counts catches extra entries, which the loop over the known keys would not
  // notice.
  EXPECT_EQ(store.All().size(), Samples().size());
  for (const Sample& s : Samples()) {
    SCOPED_TRACE(s.key);
    // The type is checked first, because a getter of the wrong type would only give its default.
    ASSERT_EQ(store.TypeOf(s.key), s.type);
    switch (s.type) {
      case Store::Type::Int:
        // The defaults here, 99 and "x", match no sample. With a default of 0, a lost "int.zero"
        // would pass as stored.
        EXPECT_EQ(store.GetInt(s.key, 99), s.i);
        break;
      case Store::Type::Float:
        // Compared exactly, so 123456.789f and 1e-30f must come back without any rounding on the
        // way through the file.
        EXPECT_EQ(store.GetFloat(s.key, 99), s.f);
        break;
      case Store::Type::String:
        EXPECT_EQ(store.GetString(s.key, "x"), s.s);
        break;
    }
  }
}

TEST(StoreTest, ValuesSurviveRestart) {
  // Both ways of saving must give the same file: an explicit Flush, and the destructor writing
  // what is still pending when the inner block ends.
  for (bool explicitFlush : {true, false}) {
    SCOPED_TRACE(explicitFlush ? "flushed" : "flushed by the destructor");
    TempFolder dir;
    {
      auto store = OpenOrFail(dir.path());
      ASSERT_TRUE(store);
      SetSamples(*store);
      if (explicitFlush) {
        ASSERT_TRUE(store->Flush().ok());
        EXPECT_FALSE(store->HasPendingWrites());
      }
    }
    auto store = OpenOrFail(dir.path());
    ASSERT_TRUE(store);
    ExpectSamples(*store);
  }
}

TEST(StoreTest, ChangingTypeOfKeySurvivesRestart) {
  TempFolder dir;
  {
    auto store = OpenOrFail(dir.path());
    ASSERT_TRUE(store);
    store->SetInt("k", 1);
    // Flushing the int first puts a row in the file, so the string written later has to replace
    // that row, type included, instead of inserting a new one.
    ASSERT_TRUE(store->Flush().ok());
    store->SetString("k", "now text");
    // The change of type shows in memory at once, before anything is flushed.
    EXPECT_EQ(store->GetInt("k", -1), -1);
  }
  auto store = OpenOrFail(dir.path());
  ASSERT_TRUE(store);
  EXPECT_EQ(store->TypeOf("k"), Store::Type::String);
  EXPECT_EQ(store->GetString("k"), "now text");
}

TEST(StoreTest, PendingWritesTrackUnflushedChanges) {
  TempFolder dir;
  auto store = OpenOrFail(dir.path());
  ASSERT_TRUE(store);
  EXPECT_FALSE(store->HasPendingWrites());
  EXPECT_TRUE(store->Flush().ok());  // nothing to write is not an error

  store->SetInt("a", 1);
  EXPECT_TRUE(store->HasPendingWrites());
  ASSERT_TRUE(store->Flush().ok());
  EXPECT_FALSE(store->HasPendingWrites());

  store->SetInt("a", 1);  // unchanged value
  // Setting an equal value leaves nothing to write, so callers can set freely without causing disk
  // work.
  EXPECT_FALSE(store->HasPendingWrites());
  store->SetFloat("a", 1.0f);  // same number, other type
  // The type is part of the value: 1 and 1.0f differ, and the row must be rewritten.
  EXPECT_TRUE(store->HasPendingWrites());
  ASSERT_TRUE(store->Flush().ok());

  store->Delete("a");
  EXPECT_TRUE(store->HasPendingWrites());
  ASSERT_TRUE(store->Flush().ok());
  store->DeleteAll();
  // DeleteAll counts as a change even here, where "a" is already gone and the store holds no
  // entries.
  EXPECT_TRUE(store->HasPendingWrites());
}

// Each round forks a child that flushes, reports one byte through a pipe and then waits to be
// killed. The parent reopens the folder and checks the values. All thirty rounds share one folder,
// so each child also opens what a killed process left behind.
TEST(StoreTest, FlushedValueSurvivesSigkill) {
  TempFolder dir;
  for (int i = 1; i <= 30; ++i) {
    SCOPED_TRACE(i);
    // The pipe orders the two processes: the parent's read blocks until the child is past its
    // flush, so the kill cannot come too early.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      // Stays 'e' unless both the open and the flush succeed; the parent treats anything but 'k'
      // as a failure.
      char status = 'e';
      auto store = Store::Open(dir.path());
      if (store.ok()) {
        (*store)->SetInt("counter", i);
        (*store)->SetString("note", "run " + std::to_string(i));
        if ((*store)->Flush().ok()) status = 'k';
        (*store)->SetInt("unflushed", i);  // the kill must come before any destructor flush
      }
      // _exit skips destructors, so even this way out does not save "unflushed".
      if (::write(fds[1], &status, 1) != 1) ::_exit(1);
      // pause returns when a signal handler has run, hence the loop. The child must never leave
      // this block, or the store's destructor would flush and the child would carry on running
      // tests.
      for (;;) ::pause();
    }
    ::close(fds[1]);
    char status = 0;
    // The parent has closed its own write end, so a child that dies early makes this return 0
    // instead of blocking for good.
    ssize_t got = ::read(fds[0], &status, 1);
    ::kill(pid, SIGKILL);
    int waitStatus = 0;
    ::waitpid(pid, &waitStatus, 0);
    ::close(fds[0]);
    // Checked only after the kill, the wait and the close, so a failing round leaves neither a
    // child process nor an open descriptor.
    ASSERT_EQ(got, 1);
    ASSERT_EQ(status, 'k') << "the child could not open or flush the store";
    EXPECT_TRUE(WIFSIGNALED(waitStatus) && WTERMSIG(waitStatus) == SIGKILL);

    auto store = OpenOrFail(dir.path());
    ASSERT_TRUE(store);
    // Must be this round's number: in round 7 a value of 6 would mean that the last flush was
    // lost.
    EXPECT_EQ(store->GetInt("counter"), i);
    EXPECT_EQ(store->GetString("note"), "run " + std::to_string(i));
    EXPECT_FALSE(store->Has("unflushed"));
  }
}

// A real store file cut short; SQLite reports such files as malformed.
std::string TruncatedDatabase() {
  TempFolder source;
  {
    auto store = Store::Open(source.path());
    // An empty result stands for failure; the size check in the test that uses it catches that.
    if (!store.ok()) return "";
    // 400 values of 100 bytes make at least 40000 bytes, so cutting the file in half removes real
    // content.
    for (int i = 0; i < 400; ++i) (*store)->SetString("key" + std::to_string(i), std::string(100, 'v'));
  }
  // Read only after the inner block has destroyed the store, since that is what writes the pending
  // rows.
  std::string bytes = ReadBytes(source.File("prefs.db"));
  bytes.resize(bytes.size() / 2);
  return bytes;
}

TEST(StoreTest, UnreadableFileIsMovedAside) {
  // A fixed seed gives the same noise in every run, so a failure can be repeated.
  std::mt19937 random(1234);
  std::string noise(8192, '\0');
  for (char& c : noise) c = static_cast<char>(random());

  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"random bytes", noise},
      {"text", "this is not a database, just a note\n"},
      {"truncated database", TruncatedDatabase()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_GT(c.bytes.size(), 0u);
    TempFolder dir;
    WriteBytes(dir.File("prefs.db"), c.bytes);
    // A log beside the damaged file has to move away with it. Left in place, it would sit next to
    // a fresh database it does not belong to.
    WriteBytes(dir.File("prefs.db-wal"), "stale log");

    // Made anew for each case, so the count of lines naming the moved file starts at zero.
    LogCapture log;
    {
      auto store = OpenOrFail(dir.path());
      ASSERT_TRUE(store);
      EXPECT_TRUE(store->All().empty());
      store->SetInt("fresh", 1);
    }
    auto moved = CorruptFiles(dir.path());
    ASSERT_EQ(moved.size(), 1u);
    // The damaged file is moved, not rewritten: its bytes must match what was put there.
    EXPECT_EQ(ReadBytes(moved[0]), c.bytes);
    EXPECT_EQ(ReadBytes(moved[0] + "-wal"), "stale log");
    std::string movedName = fs::path(moved[0]).filename().string();
    EXPECT_EQ(log.CountContaining(movedName), 1) << "no log line names " << movedName;

    // The fresh store works and the old bytes are left alone.
    auto reopened = OpenOrFail(dir.path());
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->GetInt("fresh"), 1);
    // Still one file: opening the fresh store again must not move anything aside.
    EXPECT_EQ(CorruptFiles(dir.path()).size(), 1u);
  }
}

TEST(StoreTest, RepeatedCorruptionKeepsEveryOldFile) {
  TempFolder dir;
  // The second round overwrites the store that the first round created. Both old files must then
  // exist, so the name chosen for the second may not repeat the first, even when the two opens
  // follow each other at once.
  for (const std::string& bytes : {"first garbage"s, "second garbage"s}) {
    WriteBytes(dir.File("prefs.db"), bytes);
    auto store = OpenOrFail(dir.path());
    ASSERT_TRUE(store);
  }
  auto moved = CorruptFiles(dir.path());
  ASSERT_EQ(moved.size(), 2u);
  // Sorted by content, because the order in which the two files are listed is not fixed.
  std::vector<std::string> contents = {ReadBytes(moved[0]), ReadBytes(moved[1])};
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{"first garbage", "second garbage"}));
}

TEST(StoreTest, ReadableDatabasesAreKept) {
  {
    SCOPED_TRACE("database without the table");
    TempFolder dir;
    // A valid database with a foreign table is no damage: the store adds what it needs beside that
    // table, and nothing is moved aside.
    RunSql(dir.File("prefs.db"), "CREATE TABLE other(x); INSERT INTO other VALUES (1);");
    {
      auto store = OpenOrFail(dir.path());
      ASSERT_TRUE(store);
      EXPECT_TRUE(store->All().empty());
      store->SetInt("k", 3);
    }
    auto store = OpenOrFail(dir.path());
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetInt("k"), 3);
    EXPECT_TRUE(CorruptFiles(dir.path()).empty());
  }
  {
    SCOPED_TRACE("odd rows");
    TempFolder dir;
    // Rows that a store would not write itself. The value column has no declared type, so SQLite
    // keeps each value as given: '12' stays text and does not fit type 'int'. The two big numbers
    // are 2 to the power of 40 and its negative, beyond a 32-bit int, and are expected to read as
    // INT_MAX and INT_MIN.
    RunSql(dir.File("prefs.db"),
           "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value) WITHOUT ROWID;"
           "INSERT INTO prefs VALUES"
           " ('good', 'int', 5), ('big', 'int', 1099511627776), ('small', 'int', -1099511627776),"
           " ('wholeFloat', 'float', 2), ('blobString', 'string', x'610062'),"
           " ('weird', 'bool', 1), ('textInt', 'int', '12'), ('nullString', 'string', NULL);");
    LogCapture log;
    {
      auto store = OpenOrFail(dir.path());
      ASSERT_TRUE(store);
      EXPECT_EQ(store->GetInt("good"), 5);
      EXPECT_EQ(store->GetInt("big"), INT_MAX);
      EXPECT_EQ(store->GetInt("small"), INT_MIN);
      EXPECT_EQ(store->GetFloat("wholeFloat"), 2.0f);
      // The blob x'610062' is the three bytes a, NUL, b; reading must not stop at the NUL.
      EXPECT_EQ(store->GetString("blobString"), "a\0b"s);
      for (const char* skipped : {"weird", "textInt", "nullString"}) {
        EXPECT_FALSE(store->Has(skipped)) << skipped;
        // The quotes are part of the search, so only a line naming exactly this key counts.
        EXPECT_EQ(log.CountContaining("'"s + skipped + "'"), 1) << skipped;
      }
      // Eight rows were inserted and three are skipped, which leaves five.
      EXPECT_EQ(store->All().size(), 5u);
      store->Delete("weird");  // removes the unreadable row from the file as well
    }
    EXPECT_TRUE(CorruptFiles(dir.path()).empty());
    LogCapture secondLog;
    auto store = OpenOrFail(dir.path());
    ASSERT_TRUE(store);
    EXPECT_EQ(secondLog.CountContaining("'weird'"), 0);
    // "textInt" was skipped but not deleted, so its row is still in the file and is reported again
    // at the next open.
    EXPECT_EQ(secondLog.CountContaining("'textInt'"), 1);
  }
}

TEST(StoreTest, FlushFailureIsReportedAndRetried) {
  TempFolder dir;
  auto store = OpenOrFail(dir.path());
  ASSERT_TRUE(store);

  // Another connection holding the write lock makes the store's transaction fail, as root too.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(store->path().c_str(), &other), SQLITE_OK);
  // BEGIN IMMEDIATE takes the write lock at once, without waiting for a first write.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

  store->SetInt("k", 1);
  Result<void> failed = store->Flush();
  EXPECT_FALSE(failed.ok());
  EXPECT_NE(failed.error().find(store->path()), std::string::npos) << failed.error();
  // A failed flush must keep both the pending state and the value in memory, or the retry below
  // would have nothing to write.
  EXPECT_TRUE(store->HasPendingWrites());
  EXPECT_EQ(store->GetInt("k"), 1);

  ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
  // No new set comes before this flush, so it has to write the change kept from the failed one.
  ASSERT_TRUE(store->Flush().ok());
  EXPECT_FALSE(store->HasPendingWrites());
  // Closed before reopening, so the value checked next comes from the file.
  store.reset();

  auto reopened = OpenOrFail(dir.path());
  ASSERT_TRUE(reopened);
  EXPECT_EQ(reopened->GetInt("k"), 1);
}

TEST(StoreTest, OpenFailsWhenNoStoreCanBeMade) {
  TempFolder dir;
  WriteBytes(dir.File("plain-file"), "x");
  fs::create_directory(dir.File("dir-in-the-way"));
  fs::create_directory(dir.File("dir-in-the-way/prefs.db"));

  // Two different obstacles: a data folder that would have to lie below a plain file, and a folder
  // where prefs.db is itself a directory. In both cases the error must give the full path of the
  // store.
  for (const std::string& dataDir : {dir.File("plain-file/data"), dir.File("dir-in-the-way")}) {
    SCOPED_TRACE(dataDir);
    auto store = Store::Open(dataDir);
    ASSERT_FALSE(store.ok());
    EXPECT_NE(store.error().find(dataDir + "/prefs.db"), std::string::npos) << store.error();
  }
  EXPECT_TRUE(fs::is_directory(dir.File("dir-in-the-way/prefs.db")));  // not renamed: it is not a database file
}

TEST(StoreTest, ReadOnlyFolderOpensUnsaved) {
  TempFolder dir;
  testing_support::Unwritable readOnly(dir.path());
  // Some accounts, such as root, can write despite the permissions; there the test has nothing to
  // check.
  if (!readOnly.ok()) GTEST_SKIP() << "cannot make a folder read-only here";
  auto store = Store::Open(dir.path());
  // Opening succeeds although no file can be created. The store then works from memory, and only
  // Flush reports the problem.
  ASSERT_TRUE(store.ok()) << store.error();
  EXPECT_TRUE((*store)->All().empty());
  (*store)->SetInt("k", 1);
  Result<void> flushed = (*store)->Flush();
  ASSERT_FALSE(flushed.ok());
  EXPECT_NE(flushed.error().find(dir.File("prefs.db")), std::string::npos) << flushed.error();
  EXPECT_FALSE((*store)->unsavedReason().empty());

  readOnly.Undo();
  // The same store object recovers: the value set while the folder was read-only is written
  // without reopening.
  ASSERT_TRUE((*store)->Flush().ok()) << "written once the folder can take it";
  store->reset();
  auto reopened = OpenOrFail(dir.path());
  ASSERT_TRUE(reopened);
  EXPECT_EQ(reopened->GetInt("k"), 1);
}

// --- Two games on one folder ---

// Runs the other game's process on `dir` with these writes; its exit status (see other_game.cpp).
int OtherGame(const std::string& dir, const std::vector<std::string>& writes) {
  std::vector<std::string> args = {TR_STORE_OTHER_GAME, dir};
  args.insert(args.end(), writes.begin(), writes.end());
  std::vector<char*> argv;
  // The pointers go into the strings of args, so args must be complete before this loop; growing
  // it afterwards could move the strings.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child that did not exit normally, for instance one killed by a signal, gives 100. A failed
  // exec gives 127, so neither looks like success.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

// Sets the rule for the three progress keys only. "quality" is left out on purpose of the
// comparison, so the later write decides it. The other process gets the same rule through its
// "highest:" arguments.
void KeepAsTheGameDoes(Store& store) {
  for (const char* key : {"LevelOpen1", "cashin", "StarsGun"}) store.SetKeep(key, Store::Keep::Highest);
}

// When the early game is stale, its "31" meets "1330" and each position keeps its higher digit: 3
// over 1, 3 over 1, then 3 and 0, giving "3330". When it flushes first, the other game has already
// read "31", so its own "1330" replaces it.
TEST(StoreTest, TwoGamesOnOneFolderKeepHigherProgressAndLaterSettings) {
  struct Case {
    const char* name;
    bool staleGameFlushesLast;
    const char* stars;  // expected
    float quality;
  };
  // Flushing first, the early game is not stale: the other game read its values and wrote after them.
  for (const Case& c : {Case{"the game opened early flushes last", true, "3330", 2},
                        Case{"it flushes first", false, "1330", 1}}) {
    SCOPED_TRACE(c.name);
    TempFolder dir;
    {
      auto seed = OpenOrFail(dir.path());
      ASSERT_TRUE(seed);
      seed->SetInt("LevelOpen1", 2);
      seed->SetInt("cashin", 50);
      seed->SetString("StarsGun", "21");
      seed->SetFloat("quality", 0);
    }
    // This game opens early and keeps what it read; the other plays on and gets further.
    auto early = OpenOrFail(dir.path());
    ASSERT_TRUE(early);
    KeepAsTheGameDoes(*early);
    EXPECT_FALSE(early->sharedFolder());
    auto earlyPlays = [&] {
      early->SetInt("LevelOpen1", 3);
      // Reads the value from memory, so it writes 50 + 50 = 100 even when the file already holds
      // 1000. The merge keeps the higher number and does not add the two.
      early->SetInt("cashin", early->GetInt("cashin") + 50);
      early->SetString("StarsGun", "31");
      early->SetFloat("quality", 2);
      return early->Flush();
    };
    if (!c.staleGameFlushesLast) {
      ASSERT_TRUE(earlyPlays().ok());
    }
    int other = OtherGame(dir.path(), {"highest:LevelOpen1", "highest:cashin", "highest:StarsGun", "int:LevelOpen1=20",
                                       "int:cashin=1000", "string:StarsGun=1330", "float:quality=1"});
    ASSERT_EQ(other, 0) << "1: no store, 2: not told of the other game, 3: flush failed";
    if (c.staleGameFlushesLast) {
      ASSERT_TRUE(earlyPlays().ok());
    }
    if (c.staleGameFlushesLast) {
      // This game set 3, but its flush found 20 in the file and must take that over into memory as
      // well.
      EXPECT_EQ(early->GetInt("LevelOpen1"), 20) << "the merge shows in memory too";
    }
    // Closing gives up the folder, which the sharedFolder check on the next store relies on.
    early.reset();

    auto store = OpenOrFail(dir.path());
    ASSERT_TRUE(store);
    EXPECT_FALSE(store->sharedFolder()) << "the lock went with the game that held it";
    EXPECT_EQ(store->GetInt("LevelOpen1"), 20);
    EXPECT_EQ(store->GetInt("cashin"), 1000);
    EXPECT_EQ(store->GetString("StarsGun"), c.stars) << "the better stars of each level";
    EXPECT_EQ(store->GetFloat("quality"), c.quality) << "the later setting";
  }
}

TEST(StoreTest, AKeyNoOtherGameChangedTakesThisGamesWriteEvenWhenLower) {
  TempFolder dir;
  {
    auto seed = OpenOrFail(dir.path());
    ASSERT_TRUE(seed);
    seed->SetInt("LevelOpen1", 25);  // beyond the last level, as an older build could leave it
  }
  {
    auto store = OpenOrFail(dir.path());
    ASSERT_TRUE(store);
    KeepAsTheGameDoes(*store);
    // Keep::Highest is for conflicts between games. Nobody else changed the key since it was read,
    // so 20 replaces 25; comparing in every case would make a too high value impossible to
    // correct.
    store->SetInt("LevelOpen1", 20);
    ASSERT_TRUE(store->Flush().ok());
    EXPECT_EQ(store->GetInt("LevelOpen1"), 20);
  }
  auto store = OpenOrFail(dir.path());
  ASSERT_TRUE(store);
  EXPECT_EQ(store->GetInt("LevelOpen1"), 20);
}

// --- A store that cannot be written ---

TEST(StoreTest, UnwritableStoreKeepsChangesPendingUntilItCanBeWritten) {
  enum class Fault { ReadOnlyFile, ReadOnlyFolder, FullDisk };
  struct Case {
    const char* name;
    Fault fault;
  };
  // The full disk first: the read-only rows need a machine that lets the test make files unwritable.
  for (const Case& c : {Case{"full disk", Fault::FullDisk}, Case{"read-only file", Fault::ReadOnlyFile},
                        Case{"read-only folder", Fault::ReadOnlyFolder}}) {
    SCOPED_TRACE(c.name);
    TempFolder dir;
    {
      auto seed = OpenOrFail(dir.path());
      ASSERT_TRUE(seed);
      seed->SetInt("LevelOpen1", 5);
    }
    // Optional, because the full disk row changes no permissions.
    std::optional<testing_support::Unwritable> readOnly;
    if (c.fault == Fault::ReadOnlyFile) readOnly.emplace(dir.File("prefs.db"));
    if (c.fault == Fault::ReadOnlyFolder) readOnly.emplace(dir.path());
    // GTEST_SKIP leaves the whole test, not just this row.
    if (readOnly && !readOnly->ok()) GTEST_SKIP() << "cannot make a file read-only here";
    auto store = OpenOrFail(dir.path());
    ASSERT_TRUE(store);
    // Switched on only after the open, so the failure comes from writing and not from opening.
    if (c.fault == Fault::FullDisk) store->SimulateFullDisk(true);
    EXPECT_EQ(store->GetInt("LevelOpen1"), 5) << "what is there still reads";
    store->SetInt("LevelOpen1", 6);
    // Tried twice, because a first failure must not drop the change or let a second flush report
    // success.
    for (int attempt = 0; attempt < 2; ++attempt) {
      Result<void> failed = store->Flush();
      ASSERT_FALSE(failed.ok());
      EXPECT_NE(failed.error().find(store->path()), std::string::npos) << failed.error();
      EXPECT_TRUE(store->HasPendingWrites());
      EXPECT_EQ(store->GetInt("LevelOpen1"), 6);
    }
    EXPECT_FALSE(store->unsavedReason().empty());
    if (c.fault == Fault::FullDisk) {
      EXPECT_EQ(store->unsavedReason(), "database or disk is full");
    }

    if (readOnly) readOnly->Undo();
    // Runs for every row; for the read-only ones it was never switched on.
    store->SimulateFullDisk(false);
    ASSERT_TRUE(store->Flush().ok());
    EXPECT_FALSE(store->HasPendingWrites());
    // A successful flush must clear the reason, or a player would go on being told that nothing is
    // saved.
    EXPECT_TRUE(store->unsavedReason().empty());
    store.reset();
    auto reopened = OpenOrFail(dir.path());
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->GetInt("LevelOpen1"), 6);
  }
}

// --- The last good copy ---

TEST(StoreTest, BackupIsWrittenOnRequestAndRestoredWhenTheStoreIsDamaged) {
  TempFolder dir;
  {
    auto store = OpenOrFail(dir.path());
    ASSERT_TRUE(store);
    store->SetInt("LevelOpen1", 7);
    // The copy is made by the next flush, so it holds 7.
    store->RequestBackup();
    ASSERT_TRUE(store->Flush().ok());
    EXPECT_TRUE(fs::exists(dir.File("prefs.db.backup")));
    // No temporary file may remain once the copy is finished.
    EXPECT_FALSE(fs::exists(dir.File("prefs.db.backup.tmp")));
    store->SetInt("LevelOpen1", 8);  // a step after the last good copy
    store->SetString("note", "after");
  }
  WriteBytes(dir.File("prefs.db"), "damaged beyond reading");
  // Removes any log left beside the store, so later changes cannot be recovered from it.
  // fs::remove just returns false when there is none.
  fs::remove(dir.File("prefs.db-wal"));

  LogCapture log;
  auto store = OpenOrFail(dir.path());
  ASSERT_TRUE(store);
  // 8 was saved when the store closed, but only to the file that is now damaged. No backup was
  // requested after it, so the copy still says 7.
  EXPECT_EQ(store->GetInt("LevelOpen1"), 7) << "at most the last step is lost";
  EXPECT_FALSE(store->Has("note"));
  ASSERT_EQ(CorruptFiles(dir.path()).size(), 1u);
  EXPECT_EQ(ReadBytes(CorruptFiles(dir.path())[0]), "damaged beyond reading");
  EXPECT_EQ(log.CountContaining("restored the last good copy from " + dir.File("prefs.db.backup")), 1);
  store->SetInt("LevelOpen1", 9);
  store.reset();
  auto reopened = OpenOrFail(dir.path());
  ASSERT_TRUE(reopened);
  EXPECT_EQ(reopened->GetInt("LevelOpen1"), 9) << "the restored store is a working one";
}

// An int as the backup holds it, read from a copy so the backup itself is left alone.
int BackupInt(const TempFolder& dir, const std::string& key) {
  // Declared before the store, so the folder outlives it. The result is -1 when the key is absent
  // or no int, and -2 when the copy cannot be opened.
  TempFolder copy;
  fs::copy_file(dir.File("prefs.db.backup"), copy.File("prefs.db"));
  auto store = Store::Open(copy.path());
  return store.ok() ? (*store)->GetInt(key, -1) : -2;
}

TEST(StoreTest, QuickStepsShareOneBackupAndTheLastIsKeptAtClose) {
  TempFolder dir;
  {
    auto store = OpenOrFail(dir.path());
    ASSERT_TRUE(store);
    for (int volume = 1; volume <= 20; ++volume) {  // a slider dragged through twenty values
      store->SetInt("volume", volume);
      store->RequestBackup();
      ASSERT_TRUE(store->Flush().ok());
    }
    // The first request makes a copy at once and the other nineteen wait. This expects the loop to
    // finish within that second.
    EXPECT_EQ(BackupInt(dir, "volume"), 1) << "one copy a second at most";
    // The request is still outstanding, and closing the store carries it out, which is why the
    // copy holds 20 after the block.
    EXPECT_TRUE(store->backupWanted());
  }
  EXPECT_EQ(BackupInt(dir, "volume"), 20);
}

TEST(StoreTest, DamagedBackupGivesAFreshStore) {
  TempFolder dir;
  WriteBytes(dir.File("prefs.db"), "damaged");
  WriteBytes(dir.File("prefs.db.backup"), "damaged as well");
  LogCapture log;
  auto store = OpenOrFail(dir.path());
  ASSERT_TRUE(store);
  EXPECT_TRUE(store->All().empty());
  // The store and its backup both get names starting with prefs.db.corrupt-, so the helper finds
  // two.
  EXPECT_EQ(CorruptFiles(dir.path()).size(), 2u) << "both kept aside";
  EXPECT_EQ(log.CountContaining("unreadable too"), 1);
}

TEST(StoreTest, PrefsOfAnotherKindIsMovedAside) {
  // In each case the name prefs is taken by something that cannot serve as the store's table: a
  // view, a table with other columns, one without a key, and an index.
  const char* cases[] = {
      "CREATE TABLE t(key, type, value); CREATE VIEW prefs AS SELECT * FROM t;",
      "CREATE TABLE prefs(name TEXT, number INTEGER); INSERT INTO prefs VALUES ('a', 1);",
      "CREATE TABLE prefs(key TEXT, type TEXT, value);",  // no key, so a write would add a second row
      "CREATE TABLE t(x); CREATE INDEX prefs ON t(x);",
  };
  for (const char* sql : cases) {
    SCOPED_TRACE(sql);
    TempFolder dir;
    RunSql(dir.File("prefs.db"), sql);
    {
      auto store = OpenOrFail(dir.path());
      ASSERT_TRUE(store) << "a start that fails would fail at every start";
      store->SetInt("k", 2);
    }
    EXPECT_EQ(CorruptFiles(dir.path()).size(), 1u);
    auto store = OpenOrFail(dir.path());
    ASSERT_TRUE(store);
    // Shows that the replacement takes writes and keeps them, not just that it opens.
    EXPECT_EQ(store->GetInt("k"), 2);
  }
}

}  // namespace
}  // namespace eng
