// SDL window and GL context creation, trying OpenGL ES 3.0 first and desktop OpenGL 3.3 core second.
#include "engine/platform/window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <vector>

#include "engine/core/log.h"

namespace eng {

namespace {

// Opens the game window by trying one kind of GL context after another, each with a newly made
// window, until one gives a high enough version. The Window object exists before the first try but
// takes over the SDL window and context only from the try that succeeds; a failed try frees its
// own and adds its reason to the error text. After that the methods are thin calls on the stored
// handles. The destructor gives back whatever the object holds, so it also serves when opening
// failed.
struct ContextKind {
  const char* name;
  int profile;
  int major, minor;
};

constexpr ContextKind kEs{"OpenGL ES 3.0", SDL_GL_CONTEXT_PROFILE_ES, 3, 0};
constexpr ContextKind kDesktop{"OpenGL 3.3 core", SDL_GL_CONTEXT_PROFILE_CORE, 3, 3};

}  // namespace

Result<std::unique_ptr<Window>> Window::Open(const WindowOptions& o) {
  // Counted by SDL: every window holds the video subsystem open until it closes.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return Error{std::string("no video: ") + SDL_GetError()};
  // Made before any attempt, so that every return below, failed or not, gives the video subsystem
  // back through the destructor.
  std::unique_ptr<Window> w(new Window());
  w->holdsVideo_ = true;
  std::string failures;
  std::vector<ContextKind> kinds;
  if (o.allowEs) kinds.push_back(kEs);
  kinds.push_back(kDesktop);
  int width = std::clamp(o.width, 64, 16384), height = std::clamp(o.height, 64, 16384);
  for (const ContextKind& k : kinds) {
    // SDL reads these attributes when it creates the window and context, so they are set first,
    // and reset so that nothing carries over from the attempt before.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, k.profile);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, k.major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, k.minor);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // Multisampling happens in the renderer's own buffers, so the window needs none.
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (o.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* win = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!win) {
      failures += std::string(failures.empty() ? "" : "; ") + k.name + ": " + SDL_GetError();
      continue;
    }
    SDL_GLContext ctx = SDL_GL_CreateContext(win);
    if (!ctx) {
      failures += std::string(failures.empty() ? "" : "; ") + k.name + ": " + SDL_GetError();
      // The Window object does not own this one yet, so it is destroyed here before the next kind
      // is tried.
      SDL_DestroyWindow(win);
      continue;
    }
    // The epoxy queries below ask the current context, so it has to be made current first.
    SDL_GL_MakeCurrent(win, ctx);
    bool es = !epoxy_is_desktop_gl();
    int version = epoxy_gl_version();
    // epoxy gives ten times the major version plus the minor. A desktop 3.2 context reads 32, is
    // below 33 and is reported as "got version 3.2". The limit follows the context received, not
    // the kind asked for.
    if (version < (es ? 30 : 33)) {
      failures += fmt::format("{}{}: got version {}.{}", failures.empty() ? "" : "; ", k.name, version / 10, version % 10);
      SDL_GL_DeleteContext(ctx);
      SDL_DestroyWindow(win);
      continue;
    }
    // From here on the destructor frees both handles.
    w->window_ = win;
    w->context_ = ctx;
    w->es_ = es;
    w->fullscreen_ = o.fullscreen;
    auto text = [](GLenum e) {
      const GLubyte* s = glGetString(e);
      return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    w->glVersion_ = text(GL_VERSION);
    w->glRenderer_ = text(GL_RENDERER);
    if (SDL_GL_SetSwapInterval(o.vsync ? 1 : 0) != 0 && o.vsync) LogWarning("no vsync: {}", SDL_GetError());
    const char* driver = SDL_GetCurrentVideoDriver();
    Log("window {}x{} ({}) with {} on {}", width, height, driver ? driver : "?", w->glVersion_, w->glRenderer_);
    return w;
  }
  return Error{"no OpenGL context: " + failures};
}

Window::~Window() {
  // The context goes before its window, and the video subsystem last, since both depend on it.
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(window_);
  if (holdsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

glm::ivec2 Window::size() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return {w, h};
}

glm::ivec2 Window::drawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {w, h};
}

float Window::pixelRatio() const {
  glm::ivec2 points = size(), pixels = drawableSize();
  // 2560 pixels across 1280 points give 2. A width of zero gives 1 instead of a division by zero.
  return points.x > 0 ? static_cast<float>(pixels.x) / points.x : 1.0f;
}

void Window::ToggleFullscreen() {
  bool want = !fullscreen_;
  if (SDL_SetWindowFullscreen(window_, want ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    LogWarning("cannot {} fullscreen: {}", want ? "enter" : "leave", SDL_GetError());
    return;
  }
  // Changed only after SDL agreed, so a refused switch leaves the flag as it was and the next call
  // tries the same switch again.
  fullscreen_ = want;
}

void Window::SetTitle(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }
void Window::Present() { SDL_GL_SwapWindow(window_); }
void Window::MakeCurrent() { SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_)); }
uint32_t Window::id() const { return SDL_GetWindowID(window_); }

void Window::SetVsync(bool on) { SDL_GL_SetSwapInterval(on ? 1 : 0); }

}  // namespace eng
