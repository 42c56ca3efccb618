// Command-line parsing and the program's main flow.
#include "engine/platform/command_line.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <memory>

#include "engine/core/log.h"
#include "engine/platform/host.h"
#include "engine/render/quality.h"

namespace eng {

namespace {
// Only text that starts with a digit reaches strtoll, so the spaces and signs it would otherwise
// accept are refused: " 5", "+5" and "-1" all fail. "12x" fails because parsing stops at the x,
// and a number too big for the type fails through errno, which is why errno is cleared first.
Result<int64_t> ParseCount(const std::string& option, const std::string& text, int64_t minimum) {
  char* end = nullptr;
  errno = 0;
  bool digits = !text.empty() && std::isdigit(static_cast<unsigned char>(text[0]));
  long long v = digits ? std::strtoll(text.c_str(), &end, 10) : -1;
  // The digit test must come first: without a leading digit, strtoll is not called and end is
  // still null.
  if (!digits || *end || errno || v < minimum)
    return Error{fmt::format("{} needs a whole number >= {}, not \"{}\"", option, minimum, text)};
  return static_cast<int64_t>(v);
}
}  // namespace

std::string Usage(const Setup& setup) {
  std::string u =
      "usage: game [options]\n"
      "  --headless              no window or sound; fixed frame time and seed\n"
      "  --scene NAME            start in this scene instead of build index 0\n"
      "  --frames N              quit after N frames\n"
      "  --data-dir DIR          where the store, log and cache live\n"
      "  --seed N                seed of the random numbers\n"
      "  --set-pref KEY=VALUE    store a value before the first scene (repeatable)\n"
      "  --dump-prefs            print every stored key as key=value and exit\n"
      "  --dump-scene FILE.json  write the object tree at --at-frame N\n"
      "  --at-frame N            the frame of --dump-scene (default 1)\n"
      "  --input-script FILE     feed touches, keys, screenshots and quit from FILE\n"
      "  --width N --height N    window size (headless: picture size), default 1280x720\n"
      "  --screenshot FILE.png   draw frame --at-frame N into FILE.png and quit (works headless)\n"
      "  --quality NAME          Lowest, Low, Medium, High, Higher or Best\n"
      "  --verbose               also print the game's debug lines (they always go to log.txt)\n"
      "  --stats                 show frame figures (F3 shows and hides them)\n"
      "  --stats-file FILE.csv   write one line of frame figures per frame\n"
      "  --uncapped              draw every frame as fast as possible: no vsync, no sleep, no resting\n"
      "  --assets-dir DIR        read scenes, templates and sounds from DIR\n";
  // Two spaces, 23 columns and one space put the help text in column 26, in line with the block
  // above. A longer name pushes its help to the right.
  for (auto& o : setup.options) u += fmt::format("  {:<23} {}\n", o.name + (o.takesValue ? " VALUE" : ""), o.help);
  return u;
}

// Walks the arguments once, left to right, and stops at the first error. A repeated option
// overwrites its earlier value, except --set-pref, which collects. The engine's own names are
// matched first, so a registered option of the same name is not reached.
Result<AppOptions> ParseCommandLine(const std::vector<std::string>& args, const Setup& setup) {
  AppOptions o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument by moving the loop's own index, whatever that argument looks like:
    // "--scene --headless" asks for a scene called "--headless". The reference a still names the
    // option afterwards, so messages stay right.
    auto value = [&]() -> Result<std::string> {
      if (i + 1 >= args.size()) return Error{a + " needs a value"};
      return args[++i];
    };
    // Leaves out untouched on failure, so a default survives until the error is returned.
    auto count = [&](int64_t& out, int64_t minimum) -> Result<void> {
      auto v = value();
      if (!v) return Error{v.error()};
      auto n = ParseCount(a, *v, minimum);
      if (!n) return Error{n.error()};
      out = *n;
      return {};
    };
    Result<void> r;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--dump-prefs") {
      o.dumpPrefs = true;
    } else if (a == "--verbose") {
      o.verbose = true;
    } else if (a == "--stats") {
      o.stats = true;
    } else if (a == "--uncapped") {
      o.uncapped = true;
    } else if (a == "--scene" || a == "--data-dir" || a == "--dump-scene" || a == "--set-pref" ||
               a == "--input-script" || a == "--screenshot" || a == "--quality" || a == "--stats-file" ||
               a == "--assets-dir") {
      auto v = value();
      if (!v) return Error{v.error()};
      // An empty string in AppOptions means the option was not given, so an explicit empty value
      // is refused here.
      if (v->empty()) return Error{a + " needs a value"};
      if (a == "--scene") o.scene = *v;
      if (a == "--data-dir") o.dataDir = *v;
      if (a == "--dump-scene") o.dumpScene = *v;
      if (a == "--input-script") o.inputScript = *v;
      if (a == "--screenshot") o.screenshot = *v;
      if (a == "--stats-file") o.statsFile = *v;
      if (a == "--assets-dir") o.assetsDir = *v;
      if (a == "--quality") {
        if (QualityIndex(*v) < 0) {
          std::string names;
          for (auto& n : QualityNames()) names += (names.empty() ? "" : ", ") + std::string(n);
          return Error{"--quality is one of " + names + ", not \"" + *v + "\""};
        }
        o.quality = *v;
      }
      if (a == "--set-pref") {
        // The first '=' splits, so "name=a=b" stores "a=b" under "name". "name=" passes an empty
        // text on to ParsePref, while "=a" has no key and is refused.
        size_t eq = v->find('=');
        if (eq == std::string::npos || eq == 0) return Error{"--set-pref needs KEY=VALUE, not \"" + *v + "\""};
        std::string key = v->substr(0, eq), text = v->substr(eq + 1);
        // The parsed entry is only a check and is dropped; the text is what is kept. A bad value
        // thus ends the run before any App exists.
        if (auto e = App::ParsePref(setup.prefTypes, key, text); !e) return Error{e.error()};
        o.setPrefs.emplace_back(key, text);
      }
    } else if (a == "--frames") {
      r = count(o.frames, 1);  // frames count from 1
    } else if (a == "--width" || a == "--height") {
      int64_t n = 0;
      r = count(n, 64);
      // The upper limit is tested only after a successful parse, so a malformed number keeps its
      // own message. Both sizes must lie in 64..8192.
      if (r && n > 8192) r = Error{a + " is at most 8192"};
      (a == "--width" ? o.width : o.height) = static_cast<int>(n);
    } else if (a == "--at-frame") {
      r = count(o.atFrame, 1);
    } else if (a == "--seed") {
      int64_t seed = 0;
      r = count(seed, 0);
      o.seed = static_cast<uint64_t>(seed);
      // Tells an explicit "--seed 0" from no seed at all, since both leave seed at 0.
      o.seedGiven = true;
    } else {
      // The search does not stop at a match, so of two registered options with one name the later
      // is used.
      const Setup::Option* found = nullptr;
      for (auto& opt : setup.options)
        if (opt.name == a) found = &opt;
      if (!found) return Error{"unknown option " + a};
      std::string v;
      if (found->takesValue) {
        auto got = value();
        if (!got) return Error{got.error()};
        v = *got;
      }
      // Runs during parsing, before the App exists, and its effect stays even if a later argument
      // is refused. An option that takes no value gets an empty string; an error returned here
      // ends the parse below.
      if (found->apply) r = found->apply(v);
    }
    if (!r) return Error{r.error()};
  }
  return o;
}

// Exit status 2 means a bad command line and 1 a failed start or first scene; otherwise the status
// comes from the preferences dump, the replacement job or Run.
int RunMain(int argc, char** argv, const Setup& setup) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // Help is looked for before parsing, so it works beside invalid options too, and even where "-h"
  // stands as another option's value.
  for (auto& a : args)
    if (a == "--help" || a == "-h") {
      std::fputs(Usage(setup).c_str(), stdout);
      return 0;
    }
  auto options = ParseCommandLine(args, setup);
  if (!options) {
    std::fprintf(stderr, "game: %s\n%s", options.error().c_str(), Usage(setup).c_str());
    return 2;
  }
  // Set before the App is built, so that its start-up lines already follow the choice.
  SetLogVerbose(options->verbose);
  auto owned = std::make_unique<App>(std::move(*options));
  App& app = *owned;
  if (auto r = app.Start(setup.prefTypes); !r) {
    std::fprintf(stderr, "game: %s\n", r.error().c_str());
    return 1;
  }
  // Start has applied the --set-pref values by now, so the dump includes them. No scene is loaded
  // on this path.
  if (app.options().dumpPrefs) {
    std::fputs(App::FormatPrefs(app.store()).c_str(), stdout);
    return app.store().HasPendingWrites() ? App::kUnsavedExitStatus : 0;
  }
  if (setup.runInstead)
    if (std::optional<int> status = setup.runInstead(app)) return *status;
  if (setup.onStart) setup.onStart(app);
  if (auto r = app.LoadFirstScene(); !r) {
    std::fprintf(stderr, "game: %s\n", r.error().c_str());
    return 1;
  }
  int status = app.Run();
  // A browser goes on calling frames after main has returned: the app stays for the page's lifetime.
  if (HostPacesFrames()) owned.release();
  return status;
}

}  // namespace eng
