// The transfer code end to end: the command line's --export-progress and --import-progress between two data
// folders, and the comfort panel's code typed on another install (keyboard or on-screen keys), restored only
// after the confirmation.
#include <gtest/gtest.h>

#include <string>

#include "game/frontend/comfort_panel.h"
#include "game/progress/keys.h"
#include "game/progress/transfer.h"
#include "tests/common/game_session.h"
#include "tests/e2e/run_game.h"

namespace game {
namespace {

using testing_support::GameRun;
using testing_support::GameSession;
using testing_support::HasLine;
using testing_support::RunGameIn;
using testing_support::TempDir;

// An entry serves twice, as the argument of --set-pref and as the exact line expected from
// --dump-prefs, so it has to be spelled the way the dump prints it.
const std::vector<std::string> kProgressLines = {
    "Bow=2", "CurrentLevel=9", "CurrentLevel1=14", "Gun=3", "LevelOpen=9", "LevelOpen1=15", "Mode=1",
    "Playerselect1=2", "StarsBow=33213123", "StarsGun=32111", "cashin=1200"};

TEST(TransferCli, TheCodeOfOneInstallRestoresItsProgressOnAnother) {
  TempDir from, to;
  std::vector<std::string> set;
  // Each line gets a flag of its own: the eleven lines become twenty-two arguments before
  // --export-progress is added.
  for (const std::string& line : kProgressLines) set.insert(set.end(), {"--set-pref", line});
  set.push_back("--export-progress");
  GameRun exported = RunGameIn(from.path(), set);
  ASSERT_TRUE(exported.ExitedWith(0)) << exported.Describe();
  auto lines = testing_support::SplitLines(exported.out);
  ASSERT_EQ(lines.size(), 1u) << "the code alone on stdout\n" << exported.Describe();
  const std::string code = lines[0];

  // The second folder starts with a cashin that the code will replace and a quality that is not
  // part of the exported progress.
  GameRun other = RunGameIn(to.path(), {"--set-pref", "quality=2", "--set-pref", "cashin=5", "--frames", "1"});
  ASSERT_TRUE(other.ExitedWith(0)) << other.Describe();
  std::string damaged = code;
  // An A becomes B and anything else becomes A, so the copy differs whatever the code holds.
  damaged[1] = damaged[1] == 'A' ? 'B' : 'A';
  for (const std::string& bad : {damaged, code.substr(0, code.size() - 2), std::string("NOT-A-CODE")}) {
    GameRun refused = RunGameIn(to.path(), {"--import-progress", bad});
    EXPECT_TRUE(refused.ExitedWith(1)) << refused.Describe();
    EXPECT_NE(refused.err.find("--import-progress: The code"), std::string::npos) << refused.Describe();
    GameRun dump = RunGameIn(to.path(), {"--dump-prefs"});
    // 5 is this folder's own value and LevelOpen1 was not set here, so a code applied in part
    // could show in either check.
    EXPECT_TRUE(HasLine(dump.out, "cashin=5")) << "a refused code changes nothing\n" << dump.Describe();
    EXPECT_FALSE(HasLine(dump.out, "LevelOpen1=15")) << dump.Describe();
  }

  GameRun imported = RunGameIn(to.path(), {"--import-progress", code});
  ASSERT_TRUE(imported.ExitedWith(0)) << imported.Describe();
  // A run of its own reads the folder, which shows that the import was written out and did not end
  // with the importing process.
  GameRun dump = RunGameIn(to.path(), {"--dump-prefs"});
  for (const std::string& line : kProgressLines) EXPECT_TRUE(HasLine(dump.out, line)) << line << "\n" << dump.Describe();
  EXPECT_TRUE(HasLine(dump.out, "quality=2.0")) << "settings stay this device's own";
  GameRun again = RunGameIn(to.path(), {"--export-progress"});
  ASSERT_TRUE(again.ExitedWith(0)) << again.Describe();
  // The second folder was also given a quality, the first was not, so equal codes mean that this
  // setting stays out of the code.
  EXPECT_EQ(testing_support::SplitLines(again.out).at(0), code) << "the same progress, the same code";
}

TEST(TransferPanel, ACodeTypedOnThePanelIsRestoredOnlyAfterYes) {
  TempDir from, to;
  testing_support::LogCapture log;
  std::string code;
  {
    // The block closes the first session before the second opens; the code string is all that
    // passes between them.
    GameSession s(from.path(), "MainMenu", {{keys::kLevelOpen1, "6"}, {keys::kCashin, "300"}, {keys::kStarsGun, "33"}});
    s.Tap("Canvas/Main/Settings");
    s.Tap("Canvas/Settings/Panel/Comfort");
    code = s.Get<eng::Label>("Canvas/Comfort/Panel/Code")->text;
    EXPECT_EQ(code, TransferCodeOf(s.store())) << "the panel shows this device's code";
  }
  GameSession s(to.path(), "MainMenu", {{keys::kCashin, "20"}});
  s.Tap("Canvas/Main/Settings");
  s.Tap("Canvas/Settings/Panel/Comfort");
  auto* panel = s.Get<ComfortPanel>("Canvas/Comfort");
  auto type = [&](const std::string& text) {
    for (char c : text) {
      // Keys are pressed by lower-case name, while the entry is later compared with the code as
      // written. The cast matters because tolower is undefined for negative char values.
      std::string key(1, static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
      s.Key(key.c_str());
    }
  };

  // One character wrong: refused with the reason, nothing asked, nothing changed.
  std::string wrong = code;
  wrong[0] = wrong[0] == '9' ? '8' : '9';
  type(wrong);
  EXPECT_EQ(panel->entry(), wrong);
  s.Tap("Canvas/Comfort/Panel/Restore");
  EXPECT_FALSE(s.Shown("Canvas/Comfort/Confirm"));
  EXPECT_NE(s.Get<eng::Label>("Canvas/Comfort/Panel/Message")->text.find("damaged"), std::string::npos);
  EXPECT_EQ(s.store().GetInt(keys::kCashin, 0), 20);

  s.Tap("Canvas/Comfort/Panel/Clear");
  EXPECT_EQ(panel->entry(), "");
  // A touch screen has the panel's own keys: the code without its dashes, one mistyped and taken back.
  s.Tap("Canvas/Comfort/Panel/Entry");
  ASSERT_TRUE(s.Shown("Canvas/Comfort/Keys"));
  // Z followed by Back has to leave nothing behind, or the comparison with letters below fails.
  s.Tap("Canvas/Comfort/Keys/Key Z");
  s.Tap("Canvas/Comfort/Keys/Back");
  for (char c : code)
    if (c != '-') s.Tap(std::string("Canvas/Comfort/Keys/Key ") + c);
  s.Tap("Canvas/Comfort/Keys/Done");
  EXPECT_FALSE(s.Shown("Canvas/Comfort/Keys"));
  std::string letters;
  for (char c : code)
    if (c != '-') letters += c;
  // The entry keeps what was tapped and adds no dashes; Restore then accepts the code in this form
  // too.
  EXPECT_EQ(panel->entry(), letters);
  s.Tap("Canvas/Comfort/Panel/Restore");
  ASSERT_TRUE(s.Shown("Canvas/Comfort/Confirm")) << "asks before replacing";
  s.Tap("Canvas/Comfort/Confirm/Box/No");
  EXPECT_EQ(s.store().GetInt(keys::kCashin, 0), 20) << "no keeps this device's progress";
  // Restore works again without retyping, so answering No keeps the entry as well as the progress.
  s.Tap("Canvas/Comfort/Panel/Restore");
  s.Tap("Canvas/Comfort/Confirm/Box/Yes");
  EXPECT_EQ(s.store().GetInt(keys::kCashin, 0), 300);
  EXPECT_EQ(s.store().GetInt(keys::kLevelOpen1, 0), 6);
  EXPECT_EQ(s.store().GetString(keys::kStarsGun, ""), "33");
  EXPECT_EQ(s.Get<eng::Label>("Canvas/Comfort/Panel/Message")->text, "Progress restored.");
  // The label follows the restored store: the same progress as on the first install gives the same
  // code.
  EXPECT_EQ(s.Get<eng::Label>("Canvas/Comfort/Panel/Code")->text, code);
}

}  // namespace
}  // namespace game
