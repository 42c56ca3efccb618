// Parsing and replaying input scripts.
#include "engine/input/input_script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <type_traits>

#include <fmt/format.h>

#include "engine/core/parse_float.h"

namespace eng {

namespace {
constexpr size_t kMaxFileName = 128;  // well under any file system's limit

// The fields are views into the line and stay valid only as long as its text does. Runs of spaces
// and tabs count as one separator, and a blank line gives no fields.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    // Trailing blanks leave start at the end of the line, which must not add an empty field.
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

template <class T>
bool ParseNumber(std::string_view s, T& out) {
  if constexpr (std::is_floating_point_v<T>) {
    // Infinity and NaN are refused, so they cannot reach the input as positions or wheel steps.
    return ReadFloat(s, out) && std::isfinite(out);
  } else {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // The whole field has to be used up: "12x" parses as 12 but stops before the x, and is
    // refused.
    return ec == std::errc() && end == s.data() + s.size();
  }
}

std::string Quoted(std::string_view s) { return fmt::format("\"{}\"", s); }

// One line's event, or the reason it is wrong.
Result<ScriptEvent> ParseLine(const std::vector<std::string_view>& f) {
  ScriptEvent e;
  // Reads the first field unchecked, so the caller must not pass an empty list; ParseInputScript
  // skips such lines. Frame 0 is not allowed.
  if (!ParseNumber(f[0], e.frame) || e.frame == 0)
    return Error{"bad frame " + Quoted(f[0]) + " (a whole number from 1)"};
  if (f.size() < 2) return Error{"missing verb after the frame"};
  std::string_view verb = f[1];
  if (verb == "down" || verb == "move" || verb == "up") {
    using K = ScriptEvent::Kind;
    e.kind = verb == "down" ? K::Down : verb == "move" ? K::Move : K::Up;
    // The count is checked before the fields are read by index; the other verbs keep to the same
    // order.
    if (f.size() != 5) return Error{fmt::format("{} needs <finger> <x> <y>", verb)};
    // Negative ids are refused; GetTouch uses -1 for a touch that does not exist.
    if (!ParseNumber(f[2], e.finger) || e.finger < 0) return Error{"bad finger " + Quoted(f[2])};
    if (!ParseNumber(f[3], e.position.x)) return Error{"bad x " + Quoted(f[3])};
    if (!ParseNumber(f[4], e.position.y)) return Error{"bad y " + Quoted(f[4])};
  } else if (verb == "key") {
    e.kind = ScriptEvent::Kind::Key;
    if (f.size() < 4) return Error{"key needs <name> down|up"};
    // Names may hold spaces ("left shift"): everything between the verb and the last field.
    std::string name(f[2]);
    // For "5 key left shift down" this joins fields 2 and 3 into "left shift" and stops before
    // "down". Several blanks inside a name shrink to one space.
    for (size_t i = 3; i + 1 < f.size(); ++i) name += fmt::format(" {}", f[i]);
    auto code = FindKey(name);
    if (!code) return Error{"unknown key " + Quoted(name)};
    e.key = *code;
    std::string_view state = f.back();
    if (state != "down" && state != "up") return Error{"key state must be down or up, not " + Quoted(state)};
    e.down = state == "down";
  } else if (verb == "mouse") {
    // Word and field count are tested together, so a known word with the wrong number of fields
    // also gets the usage message below.
    if (f.size() == 5 && f[2] == "move") {
      e.kind = ScriptEvent::Kind::MouseMove;
      if (!ParseNumber(f[3], e.position.x)) return Error{"bad x " + Quoted(f[3])};
      if (!ParseNumber(f[4], e.position.y)) return Error{"bad y " + Quoted(f[4])};
    } else if (f.size() == 4 && (f[2] == "down" || f[2] == "up")) {
      e.kind = ScriptEvent::Kind::MouseButton;
      e.down = f[2] == "down";
      // Here -1 only marks an unknown name and is turned into an error below, so it does not get
      // into a script.
      e.button = f[3] == "left" ? Input::kLeftButton : f[3] == "right" ? Input::kRightButton
               : f[3] == "middle" ? Input::kMiddleButton : -1;
      if (e.button < 0) return Error{"mouse button must be left, right or middle, not " + Quoted(f[3])};
    } else {
      return Error{"mouse needs move <x> <y>, or down|up left|right|middle"};
    }
  } else if (verb == "wheel") {
    e.kind = ScriptEvent::Kind::Wheel;
    if (f.size() != 3 || !ParseNumber(f[2], e.steps)) return Error{"wheel needs <steps>, a number"};
  } else if (verb == "pad") {
    if (f.size() == 3 && (f[2] == "added" || f[2] == "removed")) {
      e.kind = f[2] == "added" ? ScriptEvent::Kind::PadAdded : ScriptEvent::Kind::PadRemoved;
    } else if (f.size() == 5 && f[2] == "button") {
      e.kind = ScriptEvent::Kind::PadButton;
      auto button = FindPadButton(f[3]);
      if (!button) return Error{"unknown pad button " + Quoted(f[3])};
      e.padButton = *button;
      if (f[4] != "down" && f[4] != "up") return Error{"pad button state must be down or up, not " + Quoted(f[4])};
      e.down = f[4] == "down";
    } else if (f.size() == 5 && f[2] == "axis") {
      e.kind = ScriptEvent::Kind::PadAxis;
      auto axis = FindPadAxis(f[3]);
      if (!axis) return Error{"unknown pad axis " + Quoted(f[3])};
      e.padAxis = *axis;
      bool trigger = *axis == PadAxis::LeftTrigger || *axis == PadAxis::RightTrigger;
      // The same range that PadAxisEvent clamps to, but a script with 1.5 is refused instead of
      // being quietly changed.
      if (!ParseNumber(f[4], e.value) || e.value > 1 || e.value < (trigger ? 0 : -1))
        return Error{fmt::format("bad pad axis value {} (a number from {} to 1)", Quoted(f[4]), trigger ? 0 : -1)};
    } else {
      return Error{"pad needs added, removed, button <name> down|up, or axis <name> <value>"};
    }
  } else if (verb == "focus") {
    e.kind = ScriptEvent::Kind::Focus;
    if (f.size() != 3 || (f[2] != "lost" && f[2] != "gained")) return Error{"focus needs lost or gained"};
    // Shares the down field with keys and buttons; Apply hands it on as the focused state.
    e.down = f[2] == "gained";
  } else if (verb == "screenshot") {
    e.kind = ScriptEvent::Kind::Screenshot;
    if (f.size() != 3) return Error{"screenshot needs one <file.png>"};
    if (!IsScreenshotName(f[2]))
      return Error{"screenshot name " + Quoted(f[2]) +
                   " must be a plain file name ending in .png (letters, digits, '.', '_', '-')"};
    e.file = f[2];
  } else if (verb == "quit") {
    e.kind = ScriptEvent::Kind::Quit;
    if (f.size() != 2) return Error{"quit takes nothing after it"};
  } else {
    return Error{"unknown verb " + Quoted(verb)};
  }
  return e;
}
}  // namespace

bool IsScreenshotName(std::string_view name) {
  constexpr std::string_view kExt = ".png";
  // The length test comes first, so front() has a character to read. It also refuses a bare
  // ".png", which has no name before the ending.
  if (name.size() <= kExt.size() || name.size() > kMaxFileName || name.front() == '.') return false;
  if (!name.ends_with(kExt)) return false;
  // With no slash, backslash or colon among the allowed characters, the name cannot point into
  // another folder. Further dots are fine: "a.b.png" passes.
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
           c == '-';
  });
}

// Stops at the first bad line and returns only the error, so a caller does not get half a script.
Result<InputScript> ParseInputScript(std::string_view text) {
  InputScript script;
  int lineNo = 0;
  while (!text.empty()) {
    size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    // Without the test for npos, adding 1 would wrap round to 0 and the last line would be read
    // again without end.
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    // Blank and comment lines count too, so the number in an error matches the one an editor
    // shows.
    ++lineNo;
    // A '#' starts a comment anywhere, even in the middle of a field: "quit#now" reads as "quit".
    if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    // Files with Windows line ends leave a '\r' here; it would stick to the last field and make
    // "quit" an unknown verb.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    auto fields = Fields(line);
    if (fields.empty()) continue;
    auto e = ParseLine(fields);
    if (!e) return Error{fmt::format("line {}: {}", lineNo, e.error())};
    // Equal frames are allowed and keep their order in the text. Going back is an error because
    // Apply searches the events by frame and needs them sorted.
    if (e->frame < script.lastFrame())
      return Error{fmt::format("line {}: frame {} goes back from frame {}", lineNo, e->frame, script.lastFrame())};
    script.events.push_back(std::move(*e));
  }
  return script;
}

// Keeps no place in the script: each call searches afresh, so frames may be asked for in any order
// or skipped, but asking twice for one frame feeds its events twice. To show in a frame, events
// must be fed before that frame's BeginFrame.
ScriptActions InputScript::Apply(Input& input, uint64_t frame) const {
  ScriptActions actions;
  auto first = std::lower_bound(events.begin(), events.end(), frame,
                                [](const ScriptEvent& e, uint64_t f) { return e.frame < f; });
  // The search gives the first event at or after the frame. With events on 3 and 7, frame 5 lands
  // on 7 and the loop ends at once.
  for (auto it = first; it != events.end() && it->frame == frame; ++it) {
    const ScriptEvent& e = *it;
    switch (e.kind) {
      case ScriptEvent::Kind::Down: input.TouchDown(e.finger, e.position.x, e.position.y); break;
      case ScriptEvent::Kind::Move: input.TouchMove(e.finger, e.position.x, e.position.y); break;
      case ScriptEvent::Kind::Up: input.TouchUp(e.finger, e.position.x, e.position.y); break;
      case ScriptEvent::Kind::Key: input.Key(e.key, e.down); break;
      case ScriptEvent::Kind::MouseMove: input.MouseMove(e.position.x, e.position.y); break;
      case ScriptEvent::Kind::MouseButton: input.MouseButton(e.button, e.down); break;
      case ScriptEvent::Kind::Wheel: input.MouseWheel(e.steps); break;
      case ScriptEvent::Kind::PadButton: input.PadButtonEvent(e.padButton, e.down); break;
      case ScriptEvent::Kind::PadAxis: input.PadAxisEvent(e.padAxis, e.value); break;
      case ScriptEvent::Kind::PadAdded: input.PadAdded(); break;
      case ScriptEvent::Kind::PadRemoved: input.PadRemoved(); break;
      // Focus, screenshots and quit do not touch the input; they are returned for the caller to
      // act on. If focus changes twice on one frame, the last one counts.
      case ScriptEvent::Kind::Focus: actions.focused = e.down; break;
      case ScriptEvent::Kind::Screenshot: actions.screenshots.push_back(e.file); break;
      // Does not end the loop: events after it on the same frame are still applied.
      case ScriptEvent::Kind::Quit: actions.quit = true; break;
    }
  }
  return actions;
}

}  // namespace eng
