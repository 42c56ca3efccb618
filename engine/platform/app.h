// The application: the services behind the frame loop (store, files, HTTP, scenes, links) and the loop itself.
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/input_script.h"
#include "engine/input/sdl_input.h"
#include "engine/physics/physics.h"
#include "engine/platform/window.h"
#include "engine/render/renderer.h"
#include "engine/platform/files.h"
#include "engine/platform/frame_rest.h"
#include "engine/platform/frame_stats.h"
#include "engine/platform/http.h"
#include "engine/render/texture_decoder.h"
#include "engine/platform/store.h"
#include "engine/platform/store_saver.h"
#include "engine/scene/scenes.h"
#include "engine/ui/ui.h"

namespace eng {

enum class PlatformKind { Android, Desktop, Web };

// The desktop's mouse, as long as no touch screen has been touched: it looks captured during play and
// points at the interface otherwise. On a touch screen, or without it, touches drive the game.
bool MouseMode(const World& world);

// Makes the engine's own components known to scene files.
void RegisterEngineTypes();
const char* PlatformName(PlatformKind kind);

struct AppOptions {
  bool headless = false;
  std::string scene;             // empty: build index 0
  int64_t frames = -1;           // quit after this many frames; -1 = run until asked
  std::string dataDir;           // empty: the platform's preferences folder
  std::string assetsDir;         // empty: the game's assets folder
  uint64_t seed = 0;
  bool seedGiven = false;
  float headlessFrameTime = 1.0f / 60.0f;
  std::vector<std::pair<std::string, std::string>> setPrefs;  // --set-pref KEY=VALUE, in order
  bool dumpPrefs = false;
  std::string dumpScene;         // file to write the object tree to
  int64_t atFrame = 1;
  std::string inputScript;       // --input-script FILE
  int width = 1280;              // window points; headless: output pixels
  int height = 720;
  std::string screenshot;        // --screenshot FILE.png at --at-frame N, then quit
  std::string quality;           // --quality NAME
  bool verbose = false;          // debug lines on stderr too
  bool stats = false;            // --stats: the frame figures on screen from the start (F3 toggles them)
  std::string statsFile;         // --stats-file FILE: one CSV line of frame figures per frame
  bool uncapped = false;         // --uncapped: every frame drawn at once, no vsync, no sleep, no rest
};

class App {
 public:
  explicit App(AppOptions options);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // Opens the store and the build order, applies --set-pref. Errors name the file or key.
  Result<void> Start(const std::map<std::string, Store::Key, std::less<>>& prefTypes = {});
  Result<void> LoadFirstScene();
  void RunFrame();
  int Run();  // frames until quit or the end of --frames; the exit status

  // --- Services ---
  World& world() { return world_; }
  Scenes& scenes() { return *scenes_; }
  Store& store() { return *store_; }
  Files& files() { return *files_; }
  Http& http() { return http_; }  // polled once a frame, right after input
  TextureDecoder& decoder() { return decoder_; }  // hands over decoded pictures right after downloads
  Input& input() { return input_; }
  Ui& ui() { return *ui_; }
  Audio& audio() { return *audio_; }
  Physics& physics() { return physics_; }
  Renderer& renderer() { return *renderer_; }
  Window* window() { return window_.get(); }  // null when headless
  const AppOptions& options() const { return options_; }
  const std::string& dataDir() const { return dataDir_; }
  const FrameStats& frameStats() const { return frameStats_; }
  bool statsShown() const { return statsShown_; }
  // The active scene's 3D view is a backdrop to its interface: while the interface rests, the scene is
  // drawn at a low rate. Other scenes draw every change at once. Lasts until another scene is active.
  void LetSceneRest() { backdropScene_ = scenes_->activeName(); }
  void ShowStats(bool shown) { statsShown_ = shown; }

  // --- Application ---
  void Quit();  // at the end of this frame; OnQuit runs first
  bool quitting() const { return quitting_; }
  void OpenLink(const std::string& url);  // headless: recorded and logged only
  const std::vector<std::string>& openedLinks() const { return openedLinks_; }
  PlatformKind platform() const { return platform_; }
  void SetPlatform(PlatformKind kind) { platform_ = kind; }
  // A browser on a phone or tablet: touch mode from the start, before any finger is seen.
  bool touchFirst() const { return touchFirst_; }
  void SetTouchFirst(bool touchFirst) { touchFirst_ = touchFirst; }
  // Lost with the window's focus, or when it is minimised or hidden: no time passes for the game and the
  // sound is muted until it comes back.
  bool focused() const { return focused_; }
  void SetFocused(bool focused);
  int targetFrameRate = 60;
  int exitStatus = 0;  // what Run returns; a built-in player sets it to report a failed run
  static constexpr int kUnsavedExitStatus = 3;  // progress was still unsaved at quit

  // A --set-pref value: the key table decides the type, else the text's own form does.
  static Result<Store::Entry> ParsePref(const std::map<std::string, Store::Key, std::less<>>& types,
                                        const std::string& key, const std::string& value);
  static void ApplyPref(Store& store, const Store::Entry& entry);
  static std::string FormatPrefs(const Store& store);  // "key=value" lines, sorted

 private:
  void FinishQuit();
  void FeedPointers();  // touches (and the mouse as a touch) to the interface
  Result<void> OpenRenderer();
  void PumpEvents();
  void SleepUntilNextFrame();

  AppOptions options_;
  std::string dataDir_;
  Physics physics_;  // before the world, which must go first
  World world_;
  Input input_;
  SdlInputPump pump_;
  InputScript script_;
  std::unique_ptr<Ui> ui_;
  std::unique_ptr<Audio> audio_;
  std::unique_ptr<Window> window_;  // before the renderer, which must go first
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<Scenes> scenes_;
  std::unique_ptr<Store> store_;
  StoreSaver saver_;
  std::unique_ptr<Files> files_;
  Http http_;
  TextureDecoder decoder_;
  std::vector<std::string> openedLinks_;
  PlatformKind platform_ = PlatformKind::Desktop;
  bool touchFirst_ = false;
  bool focused_ = true;
  bool quitting_ = false;
  bool quitDone_ = false;
  std::chrono::steady_clock::time_point lastFrame_;
  FrameStats frameStats_;
  FrameRest rest_;
  bool statsShown_ = false;
  int eventsThisFrame_ = 0;
  std::string backdropScene_;
  DrawList2D screenList_;  // the interface with the figures' panel over it
};

}  // namespace eng
