// End-to-end runs of the game binary: its options, the stored preferences, scene dumps and a damaged store.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "engine/platform/store.h"
#include "tests/common/support.h"
#include "tests/e2e/run_game.h"

namespace {

namespace fs = std::filesystem;
using testing_support::GameRun;
using testing_support::HasLine;
using testing_support::ReadWholeFile;
using testing_support::RunGameIn;
using testing_support::TempDir;
using Type = eng::Store::Type;

// The scene that starts when no --scene is given, with its build index in brackets. Tests also use
// its absence to show that a run stopped before any scene.
const char* kSceneLine = "scene: Splash (0)";

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Matches on the prefix because the rest of the name varies. Directory order is unspecified, so
// check the size before relying on an element.
std::vector<std::string> CorruptCopies(const std::string& dir) {
  std::vector<std::string> found;
  for (auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().starts_with("prefs.db.corrupt-")) found.push_back(e.path().string());
  return found;
}

// --- Normal runs ---

TEST(CliRun, FramesEndsNormallyAfterStartingTheFirstScene) {
  TempDir dir;
  GameRun run = RunGameIn(dir.path(), {"--frames", "3"});
  ASSERT_TRUE(run.ExitedWith(0)) << run.Describe();
  EXPECT_TRUE(HasLine(run.err, kSceneLine)) << run.Describe();
}

TEST(CliRun, LogFileInTheDataDirHoldsTheSceneLine) {
  TempDir dir;
  GameRun run = RunGameIn(dir.path(), {"--frames", "1"});
  ASSERT_TRUE(run.ExitedWith(0)) << run.Describe();
  std::string log = ReadWholeFile(dir.path() + "/log.txt");
  EXPECT_TRUE(HasLine(log, kSceneLine)) << "log.txt:\n" << log;
}

// A player's terminal shows warnings only; the game's chatter stays in log.txt unless --verbose is given.
TEST(CliRun, TerminalShowsWarningsAndTheLogFileEverything) {
  TempDir dir;
  { std::ofstream(dir.path() + "/prefs.db") << "not a database at all"; }
  // The options are spelled out here to leave --verbose off. The damaged store gives this run a
  // warning to print, so a terminal that shows nothing at all cannot pass.
  GameRun quiet = testing_support::RunGame({"--headless", "--data-dir", dir.path(), "--frames", "2"});
  ASSERT_TRUE(quiet.ExitedWith(0)) << quiet.Describe();
  EXPECT_TRUE(Contains(quiet.err, "prefs: ")) << "the moved-aside store is a warning\n" << quiet.Describe();
  EXPECT_FALSE(Contains(quiet.err, kSceneLine)) << quiet.Describe();
  EXPECT_FALSE(Contains(quiet.err, "initialized PlayerPrefManager")) << quiet.Describe();
  // Read before the verbose run starts, so the scene line found here can only come from the quiet
  // run.
  std::string log = ReadWholeFile(dir.path() + "/log.txt");
  EXPECT_TRUE(HasLine(log, kSceneLine)) << "log.txt:\n" << log;

  GameRun verbose = testing_support::RunGame({"--headless", "--verbose", "--data-dir", dir.path(), "--frames", "2"});
  ASSERT_TRUE(verbose.ExitedWith(0)) << verbose.Describe();
  EXPECT_TRUE(HasLine(verbose.err, kSceneLine)) << verbose.Describe();
}

TEST(CliRun, HelpPrintsUsageOnStdoutAndStartsNothing) {
  TempDir dir;
  // --help comes last on purpose: it must win even after an option that asks for a run.
  GameRun run = RunGameIn(dir.path(), {"--frames", "2", "--help"});
  ASSERT_TRUE(run.ExitedWith(0)) << run.Describe();
  EXPECT_TRUE(Contains(run.out, "usage: game")) << run.Describe();
  EXPECT_TRUE(Contains(run.out, "--set-pref")) << run.Describe();
  EXPECT_FALSE(fs::exists(dir.path() + "/prefs.db"));
}

TEST(CliRun, StatsFileHoldsOneLineOfFiguresPerFrame) {
  TempDir dir;
  std::string csv = dir.path() + "/frames.csv";
  GameRun run = RunGameIn(dir.path(), {"--frames", "5", "--stats", "--stats-file", csv});
  ASSERT_TRUE(run.ExitedWith(0)) << run.Describe();
  auto lines = testing_support::SplitLines(ReadWholeFile(csv));
  // One header line and five frames make six lines. The ASSERT also guards the indexing below.
  ASSERT_EQ(lines.size(), 6u) << ReadWholeFile(csv);
  // Only the start of the header is compared, so columns added after gpu_ms do not break the test.
  EXPECT_TRUE(lines[0].starts_with("frame,frame_ms,work_ms,cpu_ms,process_cpu_ms,gpu_ms,")) << lines[0];
  // Rows count frames from 1. The comma is part of the match, so a row for frame 10 cannot pass as
  // frame 1.
  for (int i = 1; i <= 5; ++i) EXPECT_TRUE(lines[i].starts_with(std::to_string(i) + ",")) << lines[i];

  // The folder "no" was never made, so the file cannot be created and the run has to fail, naming
  // the option.
  GameRun missing = RunGameIn(dir.path(), {"--frames", "1", "--stats-file", dir.path() + "/no/frames.csv"});
  EXPECT_TRUE(missing.FailedCleanly()) << missing.Describe();
  EXPECT_TRUE(Contains(missing.err, "--stats-file")) << missing.Describe();
}

// A first start without a window times nothing: no quality is stored, so every headless run is the same.
TEST(CliRun, HeadlessFirstStartStoresNoQuality) {
  TempDir dir;
  ASSERT_TRUE(RunGameIn(dir.path(), {"--frames", "30"}).ExitedWith(0));
  // The same folder is used again, so this run prints whatever the first one stored.
  GameRun prefs = RunGameIn(dir.path(), {"--dump-prefs"});
  EXPECT_FALSE(Contains(prefs.out, "quality=")) << prefs.Describe();
}

// --- Preferences from the command line ---

TEST(CliPrefs, SetPrefTypesTheValueByTheKeyTableOrByItsText) {
  struct Row {
    const char* arg;
    const char* key;
    Type type;
    const char* printed;
  };
  // A key in the table keeps its table type, so quality=3 becomes the float 3.0. A key outside it
  // is typed by its text: 7 is an int, 2.5 a float, and anything else, the empty text included, a
  // string.
  const Row rows[] = {
      {"quality=3", "quality", Type::Float, "quality=3.0"},  // a table float given a whole number
      {"sound=0.25", "sound", Type::Float, "sound=0.25"},    {"Mode=1", "Mode", Type::Int, "Mode=1"},
      {"Coins=-40", "Coins", Type::Int, "Coins=-40"},        {"extra=7", "extra", Type::Int, "extra=7"},
      {"extra=2.5", "extra", Type::Float, "extra=2.5"},      {"extra=abc", "extra", Type::String, "extra=abc"},
      {"extra=1.5.2", "extra", Type::String, "extra=1.5.2"}, {"extra=", "extra", Type::String, "extra="},
      {"note=a=b", "note", Type::String, "note=a=b"},  // only the first '=' splits
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string("--set-pref ") + row.arg);
    // A new folder for each row, so the dump can be compared as a whole: it holds this one key and
    // nothing left by an earlier row.
    TempDir dir;
    GameRun run = RunGameIn(dir.path(), {"--set-pref", row.arg, "--dump-prefs"});
    ASSERT_TRUE(run.ExitedWith(0)) << run.Describe();
    EXPECT_EQ(run.out, std::string(row.printed) + "\n") << run.Describe();

    // Keeps the store's log lines out of the test output, since the store is now opened in this
    // process.
    testing_support::LogCapture quiet;
    // The store is opened directly because the printed text does not show the type: an int 7 and a
    // string "7" could look the same. It also proves that the value reached the disk before the
    // run ended.
    auto store = eng::Store::Open(dir.path());
    ASSERT_TRUE(store) << store.error();
    EXPECT_EQ((*store)->TypeOf(row.key), row.type);
  }
}

TEST(CliPrefs, DumpIsOneLineAKeySortedBytewise) {
  TempDir dir;
  // Coins is given twice, and the later value, 5, must win without a second line for the key.
  GameRun run =
      RunGameIn(dir.path(), {"--set-pref", "zeta=1", "--set-pref", "Mode=1", "--set-pref", "quality=3", "--set-pref",
                             "Coins=1", "--set-pref", "alpha=x", "--set-pref", "Coins=5", "--dump-prefs"});
  ASSERT_TRUE(run.ExitedWith(0)) << run.Describe();
  // In byte order capitals come before small letters, so Mode sorts ahead of alpha. An order that
  // ignored case would put alpha first.
  EXPECT_EQ(run.out, "Coins=5\nMode=1\nalpha=x\nquality=3.0\nzeta=1\n") << run.Describe();
}

// A key or text holding a line break or NUL prints escaped, so one line is still one key.
TEST(CliPrefs, DumpEscapesControlBytesInKeysAndTexts) {
  TempDir dir;
  {
    // Written through the store itself, since a program argument cannot carry a NUL. The lengths
    // passed below keep the NUL and the \x01 inside the strings, and the block closes the store
    // before the game opens it.
    auto store = eng::Store::Open(dir.path());
    ASSERT_TRUE(store) << store.error();
    (*store)->SetString(std::string("two\nlines"), "a\\b");
    (*store)->SetInt(std::string("nul\0key", 7), 3);
    (*store)->SetString("tab", std::string("x\ty\x01", 4));
    ASSERT_TRUE((*store)->Flush());
  }
  GameRun run = RunGameIn(dir.path(), {"--dump-prefs"});
  ASSERT_TRUE(run.ExitedWith(0)) << run.Describe();
  // A stored backslash is doubled, so text holding a real backslash and an n cannot be mistaken
  // for an escaped line break.
  EXPECT_EQ(run.out, "nul\\x00key=3\ntab=x\\ty\\x01\ntwo\\nlines=a\\\\b\n") << run.Describe();
}

TEST(CliPrefs, DumpOfAnEmptyStorePrintsNothing) {
  TempDir dir;
  GameRun run = RunGameIn(dir.path(), {"--dump-prefs"});
  ASSERT_TRUE(run.ExitedWith(0)) << run.Describe();
  EXPECT_EQ(run.out, "");
  EXPECT_FALSE(HasLine(run.err, kSceneLine)) << "--dump-prefs exits before any scene\n" << run.Describe();
}

TEST(CliPrefs, TypedKeyWithABadValueFailsNamingTheKey) {
  struct Row {
    const char* arg;
    const char* key;
  };
  // These keys are in the type table, so a value that does not fit is an error and does not fall
  // back to another type as it would for an unknown key. 4294967296 is 2^32, which would turn into
  // 0 if cut to 32 bits, and inf and nan are refused although C++ number parsing accepts them.
  const Row rows[] = {
      {"Mode=x", "Mode"},
      {"quality=abc", "quality"},
      {"Mode=2.5", "Mode"},
      {"Gems=", "Gems"},
      {"Coins=4294967296", "Coins"},
      {"sound=inf", "sound"},
      {"sound=nan", "sound"},
      {"Gun=3x", "Gun"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string("--set-pref ") + row.arg);
    TempDir dir;
    GameRun run = RunGameIn(dir.path(), {"--set-pref", row.arg, "--frames", "1"});
    ASSERT_TRUE(run.FailedCleanly()) << run.Describe();
    EXPECT_TRUE(Contains(run.err, row.key)) << run.Describe();
    EXPECT_FALSE(HasLine(run.err, kSceneLine)) << run.Describe();

    // The log goes to the capture while the test looks into the folder the failed run left behind.
    testing_support::LogCapture quiet;
    auto store = eng::Store::Open(dir.path());
    ASSERT_TRUE(store) << store.error();
    // Has ignores the type, so this also rules out the bad value having been kept as a string.
    EXPECT_FALSE((*store)->Has(row.key));
  }
}

TEST(CliPrefs, RejectedSetPrefLeavesEarlierOnesUnsaved) {
  // A command line that fails must not half-apply.
  TempDir dir;
  // The good pair comes first on purpose: if each pair were saved as it was read, Coins=5 would
  // already be on disk when Mode=x fails.
  GameRun bad = RunGameIn(dir.path(), {"--set-pref", "Coins=5", "--set-pref", "Mode=x", "--frames", "1"});
  ASSERT_TRUE(bad.FailedCleanly()) << bad.Describe();
  GameRun dump = RunGameIn(dir.path(), {"--dump-prefs"});
  ASSERT_TRUE(dump.ExitedWith(0)) << dump.Describe();
  EXPECT_EQ(dump.out, "") << dump.Describe();
}

TEST(CliPrefs, ValuesSurviveARestart) {
  TempDir dir;
  // Covers an int, a table float given as a whole number, a string and a float typed by its text.
  // The --frames 2 makes this a normal run that ends by itself, not a dump.
  GameRun set = RunGameIn(dir.path(), {"--set-pref", "Coins=120", "--set-pref", "quality=2", "--set-pref",
                                       "nickname=ace", "--set-pref", "ratio=0.5", "--frames", "2"});
  ASSERT_TRUE(set.ExitedWith(0)) << set.Describe();

  GameRun dump = RunGameIn(dir.path(), {"--dump-prefs"});
  ASSERT_TRUE(dump.ExitedWith(0)) << dump.Describe();
  for (const char* line : {"Coins=120", "quality=2.0", "nickname=ace", "ratio=0.5"})
    EXPECT_TRUE(HasLine(dump.out, line)) << line << "\n" << dump.Describe();
}

// --- Refused command lines ---

TEST(CliErrors, BadCommandLineFailsWithAMessageAndTouchesNothing) {
  struct Row {
    std::vector<std::string> args;
    // Fragments are searched for one by one, so the wording around them may change as long as the
    // option and the bad value are still named.
    std::vector<std::string> said;  // each must appear on stderr
  };
  // A bad number is expected back in quotes, which shows exactly what was read. The seed, just
  // under 10^20, is beyond the largest 64-bit value of about 1.8 * 10^19, so it must be refused
  // and not wrapped or clamped.
  const std::vector<Row> rows = {
      {{"--bogus"}, {"unknown option --bogus"}},
      {{"--frames"}, {"--frames", "value"}},
      {{"--frames", "-3"}, {"--frames", "\"-3\""}},
      {{"--frames", "x"}, {"--frames", "\"x\""}},
      {{"--frames", ""}, {"--frames"}},
      {{"--at-frame", "1.5"}, {"--at-frame", "\"1.5\""}},
      {{"--seed", "99999999999999999999"}, {"--seed"}},
      {{"--scene"}, {"--scene", "value"}},
      {{"--set-pref", "novalue"}, {"--set-pref", "KEY=VALUE", "novalue"}},
      {{"--set-pref", "=5"}, {"--set-pref", "KEY=VALUE"}},
  };
  for (const Row& row : rows) {
    // The check for prefs.db below needs a folder no other row has used.
    TempDir dir;
    GameRun run = RunGameIn(dir.path(), row.args);
    // Set after the run because it describes the result; every check below then prints it on
    // failure.
    SCOPED_TRACE(run.Describe());
    ASSERT_TRUE(run.FailedCleanly());
    for (auto& part : row.said) EXPECT_TRUE(Contains(run.err, part)) << "missing: " << part;
    EXPECT_TRUE(Contains(run.err, "usage: game"));
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(fs::exists(dir.path() + "/prefs.db")) << "a refused command line opened the store";
  }
}

TEST(CliErrors, SceneThatCannotBeLoadedFailsNamingIt) {
  struct Row {
    const char* scene;
    const char* said;
  };
  // A plain name is reported with the file it was looked up as; for the other two it is enough
  // that the name itself appears.
  const Row rows[] = {
      {"Missing", "scenes/Missing.json"},
      {"../scenes/Sandbox", "../scenes/Sandbox"},  // outside-looking names are refused, not followed
      {"/etc/passwd", "/etc/passwd"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string("--scene ") + row.scene);
    TempDir dir;
    GameRun run = RunGameIn(dir.path(), {"--scene", row.scene, "--frames", "2"});
    ASSERT_TRUE(run.FailedCleanly()) << run.Describe();
    EXPECT_TRUE(Contains(run.err, row.said)) << run.Describe();
    // Looks for the bare prefix and not for kSceneLine, so falling back to some other scene would
    // be caught as well.
    EXPECT_FALSE(Contains(run.err, "scene: ")) << run.Describe();
  }
}

TEST(CliErrors, NamedSceneFromTheBuildOrderStarts) {
  TempDir dir;
  GameRun run = RunGameIn(dir.path(), {"--scene", "MainMenu", "--frames", "2"});
  ASSERT_TRUE(run.ExitedWith(0)) << run.Describe();
  // The number is the scene's place in the build order, right after Splash at 0.
  EXPECT_TRUE(HasLine(run.err, "scene: MainMenu (1)")) << run.Describe();
  EXPECT_TRUE(HasLine(run.err, "initialized PlayerPrefManager")) << run.Describe();
  // A scene outside the build order still loads by name, with no index.
  GameRun sandbox = RunGameIn(dir.path(), {"--scene", "Sandbox", "--frames", "1"});
  ASSERT_TRUE(sandbox.ExitedWith(0)) << sandbox.Describe();
  // An index of -1 marks a scene that is not in the build order.
  EXPECT_TRUE(HasLine(sandbox.err, "scene: Sandbox (-1)")) << sandbox.Describe();
}

// --- Scene dumps ---

TEST(CliDump, WritesTheObjectTreeAtTheRequestedFrame) {
  TempDir dir;
  std::string file = dir.path() + "/scene.json";
  // The run goes on to frame 4, so the dump must be taken at frame 2 and not when the run ends.
  GameRun run = RunGameIn(dir.path(), {"--scene", "MainMenu", "--dump-scene", file, "--at-frame", "2", "--frames", "4"});
  ASSERT_TRUE(run.ExitedWith(0)) << run.Describe();

  std::string text = ReadWholeFile(file);
  // The last argument turns exceptions off: bad text gives a discarded value, and the next line
  // can print the text instead of the test dying in a throw.
  nlohmann::json dump = nlohmann::json::parse(text, nullptr, false);
  ASSERT_FALSE(dump.is_discarded()) << "not JSON:\n" << text;
  // value() returns its second argument when the key is missing. The fallbacks here and below
  // differ from the expected values, so a missing field fails; that is why the tag, expected
  // empty, falls back to "?".
  EXPECT_EQ(dump.value("scene", ""), "MainMenu");
  EXPECT_EQ(dump.value("frame", -1), 2);
  ASSERT_TRUE(dump.contains("objects") && dump["objects"].is_array()) << text;

  // Points into dump, so dump must stay unchanged while it is in use.
  const nlohmann::json* manager = nullptr;
  int copies = 0;
  for (auto& o : dump["objects"]) {
    if (o.value("path", "") != "PlayerPrefManager") continue;
    manager = &o;
    ++copies;
  }
  // Exactly one object must have this path; a second copy in the scene would be an error too. It
  // also makes sure the pointer is set before it is followed.
  ASSERT_EQ(copies, 1) << text;
  const nlohmann::json& m = *manager;
  EXPECT_EQ(m.value("active", false), true);
  EXPECT_EQ(m.value("tag", "?"), "");
  EXPECT_EQ(m.value("layer", -1), 0);
  EXPECT_EQ(m.value("position", nlohmann::json()), nlohmann::json({0.0, 0.0, 0.0}));
  // Arrays compare element by element, so the order of the components matters as well as their
  // names.
  EXPECT_EQ(m.value("components", nlohmann::json()), nlohmann::json({"Transform", "KTPlayerPrefManager"}));
}

TEST(CliDump, FrameNeverReachedWritesNoFile) {
  TempDir dir;
  std::string file = dir.path() + "/scene.json";
  // Frame 9 lies past the end of a 3-frame run. That is not an error: the run still exits with 0,
  // just without a dump.
  GameRun run = RunGameIn(dir.path(), {"--dump-scene", file, "--at-frame", "9", "--frames", "3"});
  ASSERT_TRUE(run.ExitedWith(0)) << run.Describe();
  EXPECT_FALSE(fs::exists(file));
}

// --- Files the command line names that cannot be used ---

// Each is refused before the run starts, with the file named; a read never waits on a FIFO or grows without end.
TEST(CliErrors, UnusableFilesFailNamingThemBeforeTheRun) {
  struct Row {
    const char* option;
    // A plain function pointer, so the lambdas in the table cannot capture anything; all they need
    // comes in through the row's own folder.
    std::string (*make)(const TempDir& dir);  // the file to hand the option
    // The status depends on the option: the --promo-list rows end with 2, the others with 1.
    int status;
    const char* said;
  };
  const Row rows[] = {
      {"--input-script", [](const TempDir& d) { return d.path(); }, 1, "it is a folder"},
      {"--input-script", [](const TempDir&) { return std::string("/dev/zero"); }, 1, "it is a device"},
      {"--input-script",
       [](const TempDir& d) {
         ::mkfifo(d.File("pipe").c_str(), 0600);
         // Nothing ever writes to this pipe, so an ordinary open for reading would block and the
         // run would never end.
         return d.File("pipe");
       },
       1, "it is a FIFO"},
      {"--input-script",
       [](const TempDir& d) {
         // The temporary stream creates an empty file and closes it at the end of the statement,
         // so the file exists when it is resized.
         std::ofstream(d.File("huge.txt"));
         // 16 << 20 is 16777216 bytes, so the file is one byte over the limit. Resizing gives it
         // that length without the test writing 16 MB.
         fs::resize_file(d.File("huge.txt"), (size_t{16} << 20) + 1);
         return d.File("huge.txt");
       },
       1, "larger than 16 MB"},
      {"--promo-list", [](const TempDir& d) { return d.path(); }, 2, "it is a folder"},
      {"--promo-list", [](const TempDir&) { return std::string("/dev/zero"); }, 2, "it is a device"},
      {"--screenshot", [](const TempDir& d) { return d.File("no/such/shot.png"); }, 1, "does not exist"},
      {"--dump-scene", [](const TempDir& d) { return d.File("no/such/scene.json"); }, 1, "does not exist"},
  };
  for (const Row& row : rows) {
    TempDir dir;
    std::string file = row.make(dir);
    GameRun run = RunGameIn(dir.path(), {row.option, file, "--frames", "2"});
    SCOPED_TRACE(run.Describe());
    EXPECT_TRUE(run.ExitedWith(row.status));
    // The full path as it was passed has to appear, not just the name of the option.
    EXPECT_TRUE(Contains(run.err, file));
    EXPECT_TRUE(Contains(run.err, row.said));
    EXPECT_FALSE(HasLine(run.err, kSceneLine)) << "no scene starts";
  }
}

TEST(CliErrors, AutoplayWithAnEmptyLevelIsRefused) {
  TempDir dir;
  // The colon promises a level but none follows; this must not be read as plain "gun", which would
  // play all twenty.
  GameRun run = RunGameIn(dir.path(), {"--autoplay", "gun:"});
  ASSERT_TRUE(run.ExitedWith(2)) << run.Describe();
  EXPECT_TRUE(Contains(run.err, "--autoplay: the level must be 1 to 20")) << run.Describe();
  EXPECT_FALSE(fs::exists(dir.path() + "/prefs.db")) << "a refused command line opened the store";
}

// --- A damaged store ---

TEST(CliStore, GarbagePrefsFileIsMovedAsideAndTheGameStarts) {
  TempDir dir;
  std::string garbage(4096, '\0');
  // The fixed seed gives the same bytes on every run, so a failure can be repeated.
  std::mt19937 random(1234);
  for (char& c : garbage) c = static_cast<char>(random() & 0xff);
  // Binary mode keeps the bytes exact for the comparison below, and the temporary stream is closed
  // before the game starts.
  std::ofstream(dir.path() + "/prefs.db", std::ios::binary) << garbage;

  // Sets a value in the same run that finds the damage, so the replacement store has to be usable
  // at once and not only after a restart.
  GameRun run = RunGameIn(dir.path(), {"--set-pref", "Coins=7", "--frames", "2"});
  ASSERT_TRUE(run.ExitedWith(0)) << run.Describe();
  EXPECT_TRUE(HasLine(run.err, kSceneLine)) << run.Describe();

  std::vector<std::string> copies = CorruptCopies(dir.path());
  ASSERT_EQ(copies.size(), 1u) << run.Describe();
  EXPECT_EQ(ReadWholeFile(copies[0]), garbage) << "the unreadable file is kept as it was";
  EXPECT_TRUE(Contains(run.err, copies[0])) << "the log names the moved file\n" << run.Describe();
  // The moved file is named in log.txt too, where it can still be looked up once the terminal
  // output is gone.
  EXPECT_TRUE(Contains(ReadWholeFile(dir.path() + "/log.txt"), copies[0]));

  // A second start in the same folder: it must open the replacement as an ordinary store.
  GameRun dump = RunGameIn(dir.path(), {"--dump-prefs"});
  ASSERT_TRUE(dump.ExitedWith(0)) << dump.Describe();
  EXPECT_EQ(dump.out, "Coins=7\n") << "the fresh store keeps new values\n" << dump.Describe();
  EXPECT_EQ(CorruptCopies(dir.path()).size(), 1u) << "the fresh store is not moved aside again";
}

}  // namespace

// --- Scripted input ---

namespace {
TEST(CliScript, QuitLineEndsTheRunAtItsFrame) {
  TempDir dir;
  std::string script = dir.File("play.txt");
  // Each line starts with the frame it acts on, and a line starting with # is a comment.
  std::ofstream(script) << "# tap, then quit\n2 down 0 100 200\n3 up 0 100 200\n4 quit\n";
  // The frame limit of 100 is far off, and the dump at frame 5 serves as a probe: if quit at 4
  // were ignored, the file would appear.
  GameRun run = RunGameIn(dir.path(), {"--frames", "100", "--input-script", script, "--dump-scene",
                                       dir.File("end.json"), "--at-frame", "5"});
  ASSERT_TRUE(run.ExitedWith(0)) << run.Describe();
  EXPECT_FALSE(fs::exists(dir.File("end.json"))) << "the run ended at frame 4";
}

TEST(CliScript, BadLineFailsWithItsNumber) {
  TempDir dir;
  std::string script = dir.File("bad.txt");
  std::ofstream(script) << "1 down 0 10 10\n2 jump 0 1 1\n";
  GameRun run = RunGameIn(dir.path(), {"--frames", "3", "--input-script", script});
  EXPECT_TRUE(run.ExitedWith(1)) << run.Describe();
  EXPECT_TRUE(Contains(run.err, "line 2")) << run.Describe();
  // The bad line is meant for frame 2, yet no scene may start: the whole script is checked before
  // the run.
  EXPECT_FALSE(HasLine(run.err, kSceneLine)) << run.Describe();
}
}  // namespace

// --- The promoted list ---

TEST(CliPromo, APromoListReachesTheIconAndABadOneFailsNamingIt) {
  TempDir dir;
  struct Case {
    const char* text;
    const char* message;
  };
  // Three different faults: valid JSON that is not a list, a list with an element that is not
  // text, and text that is not complete JSON.
  for (const Case& c : {Case{"{\"a\": 1}", "expected a list of address texts"}, Case{"[1]", "[0] is not a text"},
                        Case{"[", "not JSON"}}) {
    // Opening the stream empties the file, so each case replaces the one before under the same
    // name.
    std::ofstream(dir.File("bad.json")) << c.text;
    GameRun run = RunGameIn(dir.path(), {"--promo-list", dir.File("bad.json"), "--frames", "1"});
    EXPECT_EQ(run.status, 2) << run.Describe();
    EXPECT_TRUE(Contains(run.err, "bad.json")) << run.Describe();
    EXPECT_TRUE(Contains(run.err, c.message)) << run.Describe();
  }
  // none.json is never written: a missing list is an error with the same status, not an empty
  // list.
  GameRun missing = RunGameIn(dir.path(), {"--promo-list", dir.File("none.json"), "--frames", "1"});
  EXPECT_EQ(missing.status, 2) << missing.Describe();

  // Port 9 refuses at once: the icon tries its one address and gives up for this run.
  std::ofstream(dir.File("list.json")) << R"(["http://127.0.0.1:9/icons/com.maker.alpha.png"])";
  // 600 frames are 10 seconds of game time at 60 a second, which leaves the icon room to try the
  // address and log that it gave up.
  GameRun run = RunGameIn(dir.path(), {"--scene", "MainMenu", "--promo-list", dir.File("list.json"), "--frames", "600"});
  ASSERT_TRUE(run.ExitedWith(0)) << run.Describe();
  EXPECT_TRUE(HasLine(run.err, "this run")) << run.Describe();
  // The same scene without the option must not log that line, which ties it to the list given
  // above.
  GameRun plain = RunGameIn(dir.path(), {"--scene", "MainMenu", "--frames", "90"});
  EXPECT_FALSE(HasLine(plain.err, "this run")) << "the built-in list is empty\n" << plain.Describe();
}
