// The frame loop in design order, and the application services.
#include "engine/platform/app.h"

#include <SDL.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/read_file.h"
#include "engine/platform/host.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/quality.h"
#include "engine/render/scene_signature.h"
#include "engine/scene/dump.h"

namespace eng {

// Builds the engine's services, starts them in dependency order, then drives them one frame at a
// time until something asks to quit. The constructor wires the world to its input, physics and
// interface; Start must succeed before LoadFirstScene and Run, because it creates the store,
// renderer and audio and loads the scenes' build order. Each frame takes in input, steps the
// world, lays out the interface, draws if needed, saves and sleeps. Quitting is a flag raised at
// any point and acted on near the frame's end. The helpers at the bottom turn command-line
// preferences into typed store entries and print the store as text.
App& Component::app() const { return *world().app; }

const char* PlatformName(PlatformKind kind) {
  switch (kind) {
    case PlatformKind::Android: return "Android";
    case PlatformKind::Desktop: return "Desktop";
    case PlatformKind::Web: return "Web";
  }
  return "?";
}

namespace {

// Checked at start, so a mistyped folder fails at once rather than after the whole run.
Result<void> CheckOutputFolder(const char* option, const std::string& file) {
  std::filesystem::path folder = std::filesystem::path(file).parent_path();
  std::error_code ec;
  // A bare name such as "shot.png" has no parent folder and passes unchecked. The error-code
  // overload does not throw, so a folder that cannot be examined is reported like a missing one.
  if (file.empty() || folder.empty() || std::filesystem::is_directory(folder, ec)) return {};
  return Error{fmt::format("{} {}: the folder {} does not exist", option, file, folder.string())};
}

}  // namespace

// A world without an app counts as mouse-first. Seeing a touch screen overrides the platform: a
// desktop answers true until its input reports one.
bool MouseMode(const World& world) {
  bool mouseFirst = !world.app || world.app->platform() == PlatformKind::Desktop ||
                    (world.app->platform() == PlatformKind::Web && !world.app->touchFirst());
  return mouseFirst && !(world.input && world.input->touchScreenSeen());
}

App::App(AppOptions options) : options_(std::move(options)) {
  world_.app = this;
  world_.input = &input_;
  physics_.Connect(world_);
  ui_ = std::make_unique<Ui>(world_);
  RegisterEngineTypes();
  world_.MakeActive();
  if (HostIsBrowser()) {
    platform_ = PlatformKind::Web;
    touchFirst_ = HostIsTouchFirst();
  }
  if (options_.assetsDir.empty()) {
    char* base = SDL_GetBasePath();  // the binary's folder, links resolved; null when unknown
    options_.assetsDir = FindAssetsFolder(base ? base : "");
    // SDL allocated the string, so SDL must free it; null is accepted.
    SDL_free(base);
  }
  scenes_ = std::make_unique<Scenes>(world_, options_.assetsDir);
}

// Members are destroyed only after this body, so the world's objects go while the input, physics
// and audio they reach through the world still exist.
App::~App() {
  world_.Clear();
  renderer_.reset();  // while its GL context still exists
  SetLogFile("");
}

// The first hard failure returns at once and leaves the later services uncreated. A log file,
// fonts or sounds that cannot be used only produce a warning.
Result<void> App::Start(const std::map<std::string, Store::Key, std::less<>>& prefTypes) {
  if (auto r = CheckOutputFolder("--screenshot", options_.screenshot); !r) return r;
  if (auto r = CheckOutputFolder("--dump-scene", options_.dumpScene); !r) return r;
  dataDir_ = options_.dataDir;
  if (dataDir_.empty()) {
    char* pref = SDL_GetPrefPath("TargetRange", "TargetRange");
    if (!pref) return Error{std::string("no preferences folder: ") + SDL_GetError()};
    // SDL returns this path with a trailing separator. The loop below trims it so that adding
    // "/log.txt" gives one slash, and its size test keeps a plain "/" whole.
    dataDir_ = pref;
    SDL_free(pref);
    while (dataDir_.size() > 1 && dataDir_.back() == '/') dataDir_.pop_back();
  }
  if (auto r = MakeDirectories(dataDir_); !r) return r;
  if (!SetLogFile(dataDir_ + "/log.txt")) LogWarning("cannot write the log file in {}", dataDir_);
  Log("assets from {}", options_.assetsDir);
  files_ = std::make_unique<Files>(dataDir_);
  auto store = Store::Open(dataDir_);
  if (!store) return Error{store.error()};
  store_ = std::move(*store);
  // Ranges and keep rules go in before the command-line values are applied, so the store already
  // has them when those values arrive.
  for (auto& [key, rule] : prefTypes) {
    if (rule.range) store_->SetRange(key, *rule.range);
    store_->SetKeep(key, rule.keep);
  }

  // A headless run uses the option's seed even when none was given, so it can be repeated. A
  // windowed run takes its seed from the clock unless one was given.
  Random::Seed(options_.seedGiven || options_.headless
                   ? options_.seed
                   : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  // Every value is checked before any is written, so a bad one changes nothing.
  std::vector<Store::Entry> prefs;
  for (auto& [key, value] : options_.setPrefs) {
    auto e = ParsePref(prefTypes, key, value);
    if (!e) return Error{e.error()};
    prefs.push_back(std::move(*e));
  }
  for (auto& e : prefs) ApplyPref(*store_, e);
  if (!options_.inputScript.empty()) {
    auto text = ReadWholeFile(options_.inputScript, kInputScriptCap);
    if (!text) return Error{"--input-script: " + text.error()};
    auto script = ParseInputScript(*text);
    if (!script) return Error{options_.inputScript + ": " + script.error()};
    script_ = std::move(*script);
  }
  // Placed after the preferences are applied, so the first save already sees them.
  saver_.Started(world_, *store_);
  saver_.Save(world_, *store_);
  statsShown_ = options_.stats;
  if (!options_.statsFile.empty())
    if (auto r = frameStats_.OpenCsv(options_.statsFile); !r) return r;
  if (auto r = OpenRenderer(); !r) return r;
  if (auto r = ui_->LoadFonts(); !r) LogWarning("{}", r.error());
  audio_ = Audio::Open({.null = options_.headless});
  // The world gets a plain pointer; audio_ keeps ownership.
  world_.audio = audio_.get();
  if (std::string sounds = options_.assetsDir + "/sounds"; std::filesystem::is_directory(sounds))
    if (auto r = audio_->LoadClipsFrom(sounds); !r) LogWarning("{}", r.error());
  ui_->SetSpriteFolder(options_.assetsDir + "/sprites");
  return scenes_->LoadBuildOrder();
}

// Scene 0 comes from the build order that Start loads, so Start must have succeeded.
Result<void> App::LoadFirstScene() {
  if (!options_.scene.empty()) return scenes_->Load(options_.scene);
  return scenes_->Load(0);
}

void App::RunFrame() {
  using Seconds = std::chrono::duration<double>;
  // Headless runs advance by this fixed time whatever the real speed. A windowed run measures from
  // the previous frame's start, except on its first frame, which has no previous time and keeps
  // this value.
  double dt = options_.headlessFrameTime;
  if (!options_.headless) {
    auto now = std::chrono::steady_clock::now();
    if (world_.clock.frame > 0) dt = Seconds(now - lastFrame_).count();
    lastFrame_ = now;
  }
  frameStats_.BeginFrame();
  // 1. Input: window events, then this frame's scripted events.
  PumpEvents();
  // The world's clock still holds the last frame's number here, so adding 1 names the frame about
  // to run.
  ScriptActions scripted = script_.Apply(input_, world_.clock.frame + 1);
  if (scripted.quit) Quit();
  if (scripted.focused) SetFocused(*scripted.focused);
  // Tested after both window events and the script, since either can change the focus. The stages
  // below still run while unfocused, but with no time passing.
  if (!focused_) dt = 0;
  input_.BeginFrame(static_cast<float>(dt));
  http_.Poll();
  decoder_.Poll();
  world_.BeginFrame(dt);
  if (world_.audio) world_.audio->Update(world_.clock);
  // A button may load a scene: the switch waits for the frame's end, after the rest of its handler ran.
  scenes_->inFrame = true;
  FeedPointers();
  scenes_->BeginFrame();
  world_.FixedStage();
  world_.FrameStage();
  world_.FrameEndStage();
  world_.RemovalStage();
  scenes_->EndFrame();
  ui_->GuiStage();
  // A renderer that draws nothing needs the interface laid out (for pointers), not its draw list.
  if (renderer_->headless())
    ui_->Layout();
  else
    ui_->Draw();
  scenes_->inFrame = false;
  const DrawList2D* screen = &ui_->drawList();
  bool draw = true;
  // A window frame that would show what the last one showed is not drawn (headless runs draw every frame).
  if (!options_.headless && !options_.uncapped) {
    // A held stick sends no events, yet moves the highlight or the view every frame.
    bool input = eventsThisFrame_ > 0 || !input_.touches().empty() || input_.padHeld();
    double now = std::chrono::duration<double>(lastFrame_.time_since_epoch()).count();
    bool backdrop = !backdropScene_.empty() && backdropScene_ == scenes_->activeName();
    // The signature is taken from the interface's own list, before the statistics are added below,
    // so the overlay does not count as a change worth drawing.
    draw = rest_.ShouldDraw(now, input, OverlaySignature(*screen), renderer_->Prepare(world_), backdrop);
  }
  if (statsShown_ && !renderer_->headless()) {
    // Drawn into a copy, so the interface's own list never holds the statistics.
    screenList_ = *screen;
    frameStats_.DrawOverlay(screenList_, ui_->fonts(), glm::vec2(renderer_->outputSize()));
    screen = &screenList_;
  }
  if (draw) renderer_->Render(world_, screen);
  // Cursor and rumble are updated even when the frame is not drawn. Present must be skipped
  // together with Render, or the swap would show a buffer that was not drawn this frame.
  if (window_ && !options_.headless) {
    pump_.ApplyCursor(input_);
    pump_.ApplyRumble(input_);
    if (draw) window_->Present();
  }
  if (!options_.screenshot.empty() && static_cast<int64_t>(world_.clock.frame) == options_.atFrame) {
    // A failed screenshot sets the exit status but still quits, so an unattended run ends either
    // way.
    if (auto r = renderer_->Screenshot(options_.screenshot); !r) {
      LogError("{}", r.error());
      exitStatus = 1;
    }
    Quit();
  }
  // Script names are plain checked .png names, so joining them to the data folder is safe.
  for (auto& name : scripted.screenshots)
    if (auto r = renderer_->Screenshot(dataDir_ + "/" + name); !r) LogWarning("screenshot {}: {}", name, r.error());

  if (!options_.dumpScene.empty() && static_cast<int64_t>(world_.clock.frame) == options_.atFrame) {
    std::ofstream out(options_.dumpScene);
    out << DumpScene(world_, scenes_->activeName()).dump(1) << "\n";
    // A stream that failed to open ignores the writes and stays failed, so this one test covers
    // opening too. Unlike the screenshot, a dump does not end the run.
    if (!out) {
      LogError("cannot write {}", options_.dumpScene);
      exitStatus = 1;
    }
  }
  saver_.Save(world_, *store_);
  // A negative count means no limit. With 3, the run quits at the end of the frame numbered 3.
  if (options_.frames >= 0 && static_cast<int64_t>(world_.clock.frame) >= options_.frames) Quit();
  // Runs after this frame's screenshots, dump and save, so a quit asked for early in the frame
  // does not cut them off.
  if (quitting_) FinishQuit();
  frameStats_.EndFrame(world_.clock.frame, draw ? &renderer_->stats() : nullptr);
  SleepUntilNextFrame();
}

// A resting loop waits longer but wakes at once for input.
void App::SleepUntilNextFrame() {
  if (options_.headless || options_.uncapped || targetFrameRate <= 0 || quitDone_ || HostPacesFrames()) return;
  using Seconds = std::chrono::duration<double>;
  // Counted from the frame's start, so the work done is part of the interval: at 60 frames per
  // second a frame has about 16.7 ms, and 5 ms of work leaves about 11.7 ms of sleep. The rest
  // state may change the interval.
  auto next = lastFrame_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                               Seconds(rest_.FrameInterval(1.0 / targetFrameRate)));
  if (!rest_.resting() || !window_) {
    std::this_thread::sleep_until(next);
    return;
  }
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(next - std::chrono::steady_clock::now()).count();
  // With a null event SDL only waits and leaves the event queued, so the next PumpEvents still
  // receives it.
  if (left > 0) SDL_WaitEventTimeout(nullptr, static_cast<int>(left));
}

Result<void> App::OpenRenderer() {
  glm::ivec2 size(options_.width, options_.height);
  // A screenshot needs real drawing: headless runs then draw into a hidden window.
  if (options_.headless && options_.screenshot.empty()) {
    // No window is made on this path, so window_ stays null, and PumpEvents, RunFrame and the
    // sleep test for that.
    renderer_ = std::make_unique<NullRenderer>(options_.assetsDir, size);
  } else {
    WindowOptions wo;
    wo.width = options_.width;
    wo.height = options_.height;
    wo.hidden = options_.headless;
    wo.vsync = !options_.headless && !options_.uncapped;
    auto w = Window::Open(wo);
    if (!w) return Error{w.error()};
    window_ = std::move(*w);
    if (!options_.headless) pump_.StartControllers();
    // Needs the open window, which brings the GL context and the size to draw at.
    auto r = CreateGlRenderer(options_.assetsDir, window_->drawableSize());
    if (!r) return Error{r.error()};
    renderer_ = std::move(*r);
  }
  if (!options_.quality.empty()) renderer_->SetQuality(QualityIndex(options_.quality));
  // Without a window PumpEvents returns early, so this is where the interface gets its size in
  // such runs.
  ui_->SetScreenSize(glm::vec2(renderer_->outputSize()));
  return {};
}

void App::PumpEvents() {
  // Reset before the early return, so no old count carries over. RunFrame takes a nonzero count as
  // a reason to draw.
  eventsThisFrame_ = 0;
  if (!window_) return;
  // A window never resized gets no size event, so its size is read here rather than waited for.
  pump_.SetWindowSize(window_->size(), window_->drawableSize());
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    ++eventsThisFrame_;
    if (e.type == SDL_QUIT) Quit();
    // Key repeats are ignored, or holding the key would flip the mode over and over.
    if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && !e.key.repeat) window_->ToggleFullscreen();
    if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F3 && !e.key.repeat) statsShown_ = !statsShown_;
    // A headless run's hidden window takes its focus from the input script only.
    if (e.type == SDL_WINDOWEVENT && !options_.headless) {
      Uint8 w = e.window.event;
      if (w == SDL_WINDOWEVENT_FOCUS_LOST || w == SDL_WINDOWEVENT_MINIMIZED || w == SDL_WINDOWEVENT_HIDDEN)
        SetFocused(false);
      if (w == SDL_WINDOWEVENT_FOCUS_GAINED) SetFocused(true);
    }
    if (e.type == SDL_WINDOWEVENT) pump_.SetWindowSize(window_->size(), window_->drawableSize());
    pump_.Feed(input_, e);
  }
  // Done after the queue is empty, so a resize handled above already applies to this frame's
  // layout and drawing.
  renderer_->SetOutputSize(window_->drawableSize());
  ui_->SetScreenSize(glm::vec2(renderer_->outputSize()));
}

// Passes each touch to the interface by finger id, so several fingers stay apart. A resting finger
// still sends a move. DispatchPointer comes last, once the frame's touches and wheel have all been
// handed over.
void App::FeedPointers() {
  for (const Touch& t : input_.touches()) {
    switch (t.phase) {
      case TouchPhase::Began: ui_->PointerDown(t.fingerId, t.position); break;
      case TouchPhase::Moved:
      case TouchPhase::Stationary: ui_->PointerMove(t.fingerId, t.position); break;
      case TouchPhase::Ended: ui_->PointerUp(t.fingerId, t.position); break;
      case TouchPhase::Canceled: ui_->PointerCancel(t.fingerId); break;
    }
  }
  if (float wheel = input_.GetAxis("Mouse ScrollWheel"); wheel != 0) ui_->Wheel(input_.mousePosition(), wheel);
  ui_->DispatchPointer();
}

int App::Run() {
  RunFrameLoop([this] {
    RunFrame();
    // Tests quitDone_ rather than quitting_, so the loop stops only after FinishQuit has run.
    return !quitDone_;
  });
  return exitStatus;
}

void App::Quit() { quitting_ = true; }

void App::SetFocused(bool focused) {
  // One switch away can bring several window events, such as focus lost and then minimized; only
  // the first has an effect.
  if (focused_ == focused) return;
  focused_ = focused;
  Log("window {}", focused ? "focused" : "unfocused");
  if (!focused) input_.ReleaseAll();  // no key stays held while someone else has the keyboard
  // Focus can change before Start has opened the audio, hence the test.
  if (audio_) audio_->SetMuted(!focused);
}

void App::FinishQuit() {
  if (quitDone_) return;
  // Set before the calls below, so a nested call returns at once. The world's quit step comes
  // before the save, so preferences it changes are still included. An unsaved store sets the exit
  // status only if no earlier failure did.
  quitDone_ = true;
  world_.Quit();
  if (!saver_.SaveAtQuit(world_, *store_) && exitStatus == 0) exitStatus = kUnsavedExitStatus;
}

void App::OpenLink(const std::string& url) {
  // Recorded in headless runs too, where no browser is opened.
  openedLinks_.push_back(url);
  Log("open link: {}", url);
  if (!options_.headless && SDL_OpenURL(url.c_str()) != 0) LogWarning("cannot open {}: {}", url, SDL_GetError());
}

// --- Preferences from the command line ---

namespace {
// Exact forms only: no spaces, no "+", nothing after the number.
bool ParseInt(const std::string& s, int& out) {
  // strtol would skip leading spaces and accept "+", so the first character is checked here.
  // Below, the end test rejects "12x" and a lone "-", errno catches overflow of long, and the
  // range test matters where long is wider than 32 bits.
  if (s.empty() || !(std::isdigit(static_cast<unsigned char>(s[0])) || s[0] == '-')) return false;
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(s.c_str(), &end, 10);
  if (*end || errno || v < INT32_MIN || v > INT32_MAX) return false;
  out = static_cast<int>(v);
  return true;
}
bool ParseFloat(const std::string& s, float& out) {
  if (s.empty() || !(std::isdigit(static_cast<unsigned char>(s[0])) || s[0] == '-' || s[0] == '.')) return false;
  char* end = nullptr;
  float v = std::strtof(s.c_str(), &end);
  // "-inf" gets past the first-character test, and "1e99" overflows to infinity; the finite test
  // rejects both.
  if (*end || !std::isfinite(v)) return false;
  out = v;
  return true;
}
}  // namespace

// A key with a declared type must parse as that type or the call fails. Any other key has its type
// guessed: "5" is an integer, "5.0" a float, and "5e3" a string because it has no dot. An integer
// out of range, such as "99999999999", also falls back to a string.
Result<Store::Entry> App::ParsePref(const std::map<std::string, Store::Key, std::less<>>& types,
                                    const std::string& key, const std::string& value) {
  if (key.empty()) return Error{"--set-pref needs KEY=VALUE"};
  Store::Entry e{key, Store::Type::String, 0, 0, value};
  auto it = types.find(key);
  if (it != types.end()) {
    e.type = it->second.type;
    if (e.type == Store::Type::Int && !ParseInt(value, e.intValue))
      return Error{fmt::format("--set-pref {}: \"{}\" is not an integer", key, value)};
    if (e.type == Store::Type::Float && !ParseFloat(value, e.floatValue))
      return Error{fmt::format("--set-pref {}: \"{}\" is not a number", key, value)};
  } else if (ParseInt(value, e.intValue)) {
    e.type = Store::Type::Int;
  } else if (value.find('.') != std::string::npos && ParseFloat(value, e.floatValue)) {
    e.type = Store::Type::Float;
  }
  return e;
}

void App::ApplyPref(Store& store, const Store::Entry& e) {
  switch (e.type) {
    case Store::Type::Int: store.SetInt(e.key, e.intValue); break;
    case Store::Type::Float: store.SetFloat(e.key, e.floatValue); break;
    case Store::Type::String: store.SetString(e.key, e.stringValue); break;
  }
}

namespace {

// Backslash escapes for control bytes, so a key or value holding a newline or NUL stays on its own line.
std::string EscapedForLine(std::string_view text) {
  std::string out;
  for (char c : text) {
    // Plain char may be signed, which would make bytes from 0x80 up negative and so below 0x20. As
    // unsigned they pass through unchanged, which keeps UTF-8 text readable.
    auto byte = static_cast<unsigned char>(c);
    // Doubling the backslash keeps a typed backslash followed by "n" distinct from a real newline.
    if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c == '\t') out += "\\t";
    else if (byte < 0x20 || byte == 0x7f) out += fmt::format("\\x{:02x}", byte);
    else out += c;
  }
  return out;
}

}  // namespace

std::string App::FormatPrefs(const Store& store) {
  std::string out;
  for (auto& e : store.All()) {
    std::string v;
    switch (e.type) {
      case Store::Type::Int: v = fmt::format("{}", e.intValue); break;
      case Store::Type::Float:
        v = fmt::format("{}", e.floatValue);
        // A whole float such as 5 prints as "5", which would read as an integer, so it becomes
        // "5.0". The letters in the set leave exponents, "inf" and "nan" without a suffix.
        if (v.find_first_of(".eEin") == std::string::npos) v += ".0";
        break;
      case Store::Type::String: v = EscapedForLine(e.stringValue); break;
    }
    out += EscapedForLine(e.key) + "=" + v + "\n";
  }
  return out;
}

}  // namespace eng
