// Input scripts: what parses, what fails with which line and reason, and replaying at the right frames.
#include "engine/input/input_script.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/engine/input/describe_touches.h"

namespace {

using eng::ScriptEvent;
using Kind = ScriptEvent::Kind;

// Checks the parsing of input scripts and the replay of their events. Parser tests compare events
// or error texts with tables. Replay tests call Apply for a frame and then BeginFrame, in that
// order, so that the frame being opened shows the events just fed. One Input serves all frames of
// a replay, because held keys and pointer movement depend on earlier frames. Screenshots, quitting
// and focus changes come back in the returned actions instead, for the caller to carry out.
TEST(InputScriptTest, ParsesEveryKindOfLine) {
  // The layout varies on purpose: a comment line, a blank line, leading spaces, a tab, a trailing
  // comment, a CRLF ending and a last line without a newline.
  auto script = eng::ParseInputScript(
      "# a tap, a key and a picture\n"
      "\n"
      "1 down 0 10.5 -20\n"
      "  1\tmove 3 1e2 0   # trailing comment\r\n"
      "2 up 0 7 8\n"
      "2 key left shift down\n"
      "3 key escape up\n"
      "4 screenshot Shot_01-a.png\n"
      "4 quit");
  ASSERT_TRUE(script) << script.error();
  struct Expected {
    uint64_t frame;
    Kind kind;
    int finger;
    glm::vec2 position;
    const char* key;
    bool down;
    const char* file;
  };
  // Fields that a kind of line does not set must keep their defaults, so a key event has finger 0,
  // position 0,0 and no file.
  const std::vector<Expected> expected = {
      {1, Kind::Down, 0, {10.5f, -20}, "", false, ""}, {1, Kind::Move, 3, {100, 0}, "", false, ""},
      {2, Kind::Up, 0, {7, 8}, "", false, ""},         {2, Kind::Key, 0, {0, 0}, "left shift", true, ""},
      {3, Kind::Key, 0, {0, 0}, "escape", false, ""},  {4, Kind::Screenshot, 0, {0, 0}, "", false, "Shot_01-a.png"},
      {4, Kind::Quit, 0, {0, 0}, "", false, ""},
  };
  ASSERT_EQ(script->events.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const ScriptEvent& e = script->events[i];
    const Expected& x = expected[i];
    SCOPED_TRACE("event " + std::to_string(i));
    EXPECT_EQ(e.frame, x.frame);
    EXPECT_EQ(e.kind, x.kind);
    EXPECT_EQ(e.finger, x.finger);
    EXPECT_EQ(e.position, x.position);
    // The key is compared for key events only; the table's empty name for other kinds is just a
    // filler.
    if (e.kind == Kind::Key) {
      EXPECT_EQ(eng::KeyName(e.key), x.key);
    }
    EXPECT_EQ(e.down, x.down);
    EXPECT_EQ(e.file, x.file);
  }
  EXPECT_EQ(script->lastFrame(), 4u);
}

TEST(InputScriptTest, EmptyAndCommentOnlyScriptsHaveNoEvents) {
  for (const char* text : {"", "\n\n", "# nothing\n   \n\t# more\n"}) {
    auto script = eng::ParseInputScript(text);
    ASSERT_TRUE(script) << script.error();
    EXPECT_TRUE(script->events.empty());
    // Frames in a script count from 1, so 0 can stand for no events at all.
    EXPECT_EQ(script->lastFrame(), 0u);
  }
}

TEST(InputScriptTest, BadLinesNameTheirLineAndReason) {
  const std::string plainPng = "must be a plain file name ending in .png (letters, digits, '.', '_', '-')";
  struct Case {
    const char* text;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"1 tap 0 1 1", "line 1: unknown verb \"tap\""},
      {"# ok\n1 down 0 1 1\n\nx down 0 1 1", "line 4: bad frame \"x\" (a whole number from 1)"},
      {"0 quit", "line 1: bad frame \"0\" (a whole number from 1)"},
      {"-1 quit", "line 1: bad frame \"-1\" (a whole number from 1)"},
      {"99999999999999999999999 quit", "line 1: bad frame \"99999999999999999999999\" (a whole number from 1)"},
      {"1.5 quit", "line 1: bad frame \"1.5\" (a whole number from 1)"},
      {"7", "line 1: missing verb after the frame"},
      {"1 down 0 1", "line 1: down needs <finger> <x> <y>"},
      {"1 move 0 1 2 3", "line 1: move needs <finger> <x> <y>"},
      {"1 up -1 1 2", "line 1: bad finger \"-1\""},
      {"1 down one 1 2", "line 1: bad finger \"one\""},
      {"1 down 0 1,5 2", "line 1: bad x \"1,5\""},
      {"1 down 0 1 nan", "line 1: bad y \"nan\""},
      {"1 down 0 1 inf", "line 1: bad y \"inf\""},
      {"1 key space", "line 1: key needs <name> down|up"},
      {"1 key spacebar down", "line 1: unknown key \"spacebar\""},
      {"1 key space pressed", "line 1: key state must be down or up, not \"pressed\""},
      {"1 screenshot", "line 1: screenshot needs one <file.png>"},
      {"1 screenshot my shot.png", "line 1: screenshot needs one <file.png>"},
      {"1 screenshot a/b.png", "line 1: screenshot name \"a/b.png\" " + plainPng},
      {"1 screenshot shot.jpg", "line 1: screenshot name \"shot.jpg\" " + plainPng},
      {"1 quit now", "line 1: quit takes nothing after it"},
      {"5 quit\n5 quit\n2 down 0 1 1", "line 3: frame 2 goes back from frame 5"},
      {"1 mouse move 1", "line 1: mouse needs move <x> <y>, or down|up left|right|middle"},
      {"1 mouse click left", "line 1: mouse needs move <x> <y>, or down|up left|right|middle"},
      {"1 mouse move 1 nan", "line 1: bad y \"nan\""},
      {"1 mouse down back", "line 1: mouse button must be left, right or middle, not \"back\""},
      {"1 wheel", "line 1: wheel needs <steps>, a number"},
      {"1 wheel up", "line 1: wheel needs <steps>, a number"},
      {"1 focus", "line 1: focus needs lost or gained"},
      {"1 focus away", "line 1: focus needs lost or gained"},
  };
  for (auto& c : cases) {
    auto script = eng::ParseInputScript(c.text);
    // A text that parses by mistake yields "(parsed)", which matches no expected error, so the
    // failure is plain and error() is not asked of a good result.
    EXPECT_EQ(script ? std::string("(parsed)") : script.error(), c.error) << c.text;
  }
}

// The mouse as a desktop's player moves it, and the window's focus, which the application takes.
TEST(InputScriptTest, MouseWheelAndFocusLinesReachTheInputAndTheApplication) {
  auto script = eng::ParseInputScript(
      "1 mouse move 100 50\n"
      "2 mouse move 130 40\n"
      "2 mouse down right\n"
      "2 wheel -1.5\n"
      "3 mouse up right\n"
      "3 focus lost\n"
      "4 focus lost\n"
      "4 focus gained\n");
  ASSERT_TRUE(script) << script.error();
  eng::Input input;
  struct Row {
    glm::vec2 pointer, axes;
    bool right;
    float wheel;
    std::optional<bool> focused;
  };
  // The first position gives no movement, as there is none before it. From 100,50 to 130,40 the
  // pointer moves 30 right and 10 up; the axes report a tenth of that, with up positive, hence 3
  // and 1. Axes and wheel fall back to 0 in the next frame, while the pointer and a held button
  // stay.
  const std::vector<Row> rows = {
      {{100, 50}, {0, 0}, false, 0, std::nullopt},
      {{130, 40}, {3, 1}, true, -1.5f, std::nullopt},
      {{130, 40}, {0, 0}, false, 0, false},
      {{130, 40}, {0, 0}, false, 0, true},  // the frame's last focus line counts
  };
  for (uint64_t frame = 1; frame <= rows.size(); ++frame) {
    // Frames count from 1 and rows from 0.
    const Row& row = rows[frame - 1];
    eng::ScriptActions actions = script->Apply(input, frame);
    input.BeginFrame(1.0f / 60.0f);
    SCOPED_TRACE("frame " + std::to_string(frame));
    EXPECT_EQ(input.mousePosition(), row.pointer);
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), row.axes.x);
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse Y"), row.axes.y);
    EXPECT_EQ(input.GetMouseButton(eng::Input::kRightButton), row.right);
    EXPECT_EQ(input.GetAxis("Mouse ScrollWheel"), row.wheel);
    // An empty value means the frame had no focus line, which differs from focus being lost.
    EXPECT_EQ(actions.focused, row.focused);
  }
}

TEST(InputScriptTest, ScreenshotNamesArePlainPngFileNames) {
  struct Case {
    const char* name;
    bool ok;
  };
  // A good name has a stem that does not start with a dot, plain ASCII characters and a lower-case
  // .png at its very end. Both kinds of slash are refused, so a name cannot lead into another
  // folder.
  const Case cases[] = {
      {"shot.png", true},     {"A-b_c.1.png", true},  {"x.png", true},       {".png", false},
      {".hidden.png", false}, {"../up.png", false},   {"a/b.png", false},    {"a\\b.png", false},
      {"shot.PNG", false},    {"shot.png.txt", false}, {"sh*t.png", false},  {"caf\xc3\xa9.png", false},
      {"", false},            {"png", false},
  };
  for (auto& c : cases) EXPECT_EQ(eng::IsScreenshotName(c.name), c.ok) << c.name;
  // 124 letters and the 4 of ".png" make 128 characters, the longest name accepted; one more is
  // refused.
  EXPECT_TRUE(eng::IsScreenshotName(std::string(124, 'a') + ".png"));
  EXPECT_FALSE(eng::IsScreenshotName(std::string(125, 'a') + ".png"));
}

TEST(InputScriptTest, ApplyFeedsEachFrameItsOwnEventsAndReportsWhatToDo) {
  // Frames 1 and 5 have no lines, and the replay below runs to frame 7, past the last event.
  auto script = eng::ParseInputScript(
      "2 down 1 5 5\n"
      "2 key a down\n"
      "3 screenshot first.png\n"
      "3 move 1 6 5\n"
      "3 screenshot second.png\n"
      "4 up 1 6 5\n"
      "4 key a up\n"
      "6 quit\n");
  ASSERT_TRUE(script) << script.error();
  struct Row {
    std::string touches;
    bool keyHeld;
    std::vector<std::string> screenshots;
    bool quit;
  };
  // The key stays held in frame 3 without a line of its own. The ended touch is still listed in
  // frame 4 and gone in frame 5. Both screenshots of frame 3 come back in script order, and quit
  // is reported in frame 6 alone.
  const std::vector<Row> rows = {
      {"", false, {}, false},
      {"1 Began 5,5 d 0,0", true, {}, false},
      {"1 Moved 6,5 d 1,0", true, {"first.png", "second.png"}, false},
      {"1 Ended 6,5 d 0,0", false, {}, false},
      {"", false, {}, false},
      {"", false, {}, true},
      {"", false, {}, false},
  };
  eng::Input input;
  for (uint64_t frame = 1; frame <= rows.size(); ++frame) {
    const Row& row = rows[frame - 1];
    eng::ScriptActions actions = script->Apply(input, frame);
    // Must follow Apply: the touches and keys checked below are those of the frame this call
    // opens.
    input.BeginFrame(1.0f / 60.0f);
    EXPECT_EQ(testing_support::DescribeTouches(input), row.touches) << "frame " << frame;
    EXPECT_EQ(input.GetKey("a"), row.keyHeld) << "frame " << frame;
    EXPECT_EQ(actions.screenshots, row.screenshots) << "frame " << frame;
    EXPECT_EQ(actions.quit, row.quit) << "frame " << frame;
  }
  // Replaying a frame on its own feeds the same events again.
  eng::Input fresh;
  // Frames 3 and 6 are asked for directly, with a new Input and none of the frames between, so the
  // result depends on the frame number and not on earlier calls.
  EXPECT_EQ(script->Apply(fresh, 3).screenshots.size(), 2u);
  EXPECT_TRUE(script->Apply(fresh, 6).quit);
}

}  // namespace
