// The game window and its OpenGL context: OpenGL ES 3.0 when the system offers it, else desktop
// OpenGL 3.3 core, with functions loaded by libepoxy. Sizes are in window points (what the system
// calls the window's size) or drawable pixels (what the renderer draws; larger on high-density screens).
#pragma once
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/result.h"

struct SDL_Window;

namespace eng {

struct WindowOptions {
  std::string title = "Target Range";
  int width = 1280;  // points
  int height = 720;
  bool resizable = true;
  bool fullscreen = false;
  bool hidden = false;  // for offscreen work (screenshots, tests)
  bool vsync = true;
  bool allowEs = true;  // false: go straight to desktop OpenGL
};

class Window {
 public:
  // Starts SDL's video subsystem when needed. The error says which contexts were tried and why they failed.
  static Result<std::unique_ptr<Window>> Open(const WindowOptions& options);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  glm::ivec2 size() const;          // points
  glm::ivec2 drawableSize() const;  // pixels
  float pixelRatio() const;         // drawable pixels per point
  glm::vec2 PointsToPixels(glm::vec2 points) const { return points * pixelRatio(); }

  bool isEs() const { return es_; }
  const std::string& glVersion() const { return glVersion_; }  // as the driver reports it
  const std::string& glRenderer() const { return glRenderer_; }

  void ToggleFullscreen();  // borderless desktop-sized, and back
  bool fullscreen() const { return fullscreen_; }
  void SetTitle(const std::string& title);
  void Present();  // shows the frame drawn into the window
  void SetVsync(bool on);  // false: Present never waits for the display
  void MakeCurrent();

  SDL_Window* handle() const { return window_; }
  uint32_t id() const;  // the window id in SDL's events

 private:
  Window() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool es_ = false;
  bool fullscreen_ = false;
  bool holdsVideo_ = false;
  std::string glVersion_, glRenderer_;
};

}  // namespace eng
