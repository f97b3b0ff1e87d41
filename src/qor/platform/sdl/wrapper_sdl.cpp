// Window, GL context, clocks and small services over SDL2.
#include <cstdio>
#include <cstring>

#include <SDL.h>
#include <unistd.h>

#include "qor/core/qor.h"
#include "qor/gfx/draw.h"
#include "qor/platform/sdl/sdl_platform.h"
#include "qor/platform/common/plat_msg.h"
#include "qor/platform/wrapper.h"

namespace {

struct Window {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;  // made once, kept across window re-creation
  int display_w = 640;              // drawing area as last requested, pixels
  int display_h = 480;
  int desktop_w = 0;                // primary display bounds
  int desktop_h = 0;
  int fullscreen = 0;
  int reserved = 0;                 // third graphics argument, stored only
  int initialised = 0;
};
Window win;

constexpr int FALLBACK_W = 960;   // window used when a requested mode fails
constexpr int FALLBACK_H = 640;

void read_desktop_bounds() {
  SDL_Rect bounds;
  if (SDL_GetDisplayBounds(0, &bounds) == 0 && bounds.w > 0 && bounds.h > 0) {
    win.desktop_w = bounds.w;
    win.desktop_h = bounds.h;
  } else {
    win.desktop_w = 640;
    win.desktop_h = 480;
  }
}

// Makes the window and binds the (possibly new) GL context to it.
bool open_window(int w, int h, int fullscreen) {
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN;
  if (qor_resize_enabled()) flags |= SDL_WINDOW_RESIZABLE;
  if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN;
  win.window = SDL_CreateWindow(qor_app_name(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                w, h, flags);
  if (!win.window) return false;
  if (!win.context) {
    win.context = SDL_GL_CreateContext(win.window);
    if (!win.context) {
      SDL_DestroyWindow(win.window);
      win.window = nullptr;
      return false;
    }
  }
  if (SDL_GL_MakeCurrent(win.window, win.context) != 0) {
    // Some drivers (EGL among them) cannot move a context to a new window:
    // make a fresh one. The callers upload the atlas again after every mode
    // change, so nothing on the GPU is lost.
    SDL_GL_DeleteContext(win.context);
    win.context = SDL_GL_CreateContext(win.window);
    if (!win.context || SDL_GL_MakeCurrent(win.window, win.context) != 0) {
      SDL_DestroyWindow(win.window);
      win.window = nullptr;
      return false;
    }
  }
  // Vertical sync where the display offers it; the loop paces itself, so a
  // refusal (as under Xvfb) changes nothing.
  SDL_GL_SetSwapInterval(1);
  return true;
}

// No messages are exchanged on this platform: every request is refused.
int refuse_message(PlatMsg*) { return -1000; }

}  // namespace

SDL_Window* sdl_window() { return win.window; }

int wrapper_init() {
  if (win.initialised) return 1;
  constexpr Uint32 all = SDL_INIT_TIMER | SDL_INIT_AUDIO | SDL_INIT_VIDEO | SDL_INIT_JOYSTICK |
                         SDL_INIT_HAPTIC | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS;
  if (SDL_Init(all) != 0) {
    // Audio and haptics are optional; video and input are not.
    constexpr Uint32 needed = SDL_INIT_TIMER | SDL_INIT_VIDEO | SDL_INIT_JOYSTICK |
                              SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS;
    if (SDL_Init(needed) != 0) {
      std::fprintf(stderr, "%s: cannot start SDL: %s\n", qor_app_name(), SDL_GetError());
      return -1;
    }
  }
  // Without DISPLAY, SDL quietly falls back to an invisible offscreen window.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && std::strcmp(driver, "offscreen") == 0 && !SDL_getenv("SDL_VIDEODRIVER")) {
    std::fprintf(stderr, "%s: no display found (set DISPLAY, or run it under xvfb-run)\n",
                 qor_app_name());
    SDL_Quit();
    return -1;
  }
  plat_msg_set_replier(refuse_message);
  // data/ is looked for beside the program first.
  if (char* base = SDL_GetBasePath()) {
    wrapper_file_set_program_dir(base);
    SDL_free(base);
  }
  win.initialised = 1;
  return 1;
}

int wrapper_set_graphics(int w, int h, int reserved, int fullscreen) {
  read_desktop_bounds();
  win.reserved = reserved;
  win.display_w = w ? w : win.desktop_w;
  win.display_h = h ? h : win.desktop_h;
  if (!fullscreen && (w == 0 || h == 0)) {
    win.display_w /= 2;
    win.display_h /= 2;
  }
  const bool first = win.window == nullptr && win.context == nullptr;
  if (win.window) {
    SDL_DestroyWindow(win.window);
    win.window = nullptr;
  }
  SDL_InitSubSystem(SDL_INIT_VIDEO);
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles");
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 1);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "1");
  if (!open_window(win.display_w, win.display_h, fullscreen)) {
    std::fprintf(stderr, "%s: cannot open a %dx%d%s OpenGL window: %s\n", qor_app_name(),
                 win.display_w, win.display_h, fullscreen ? " fullscreen" : "", SDL_GetError());
    if (first) return -1;
    // A mode change that fails falls back to a plain window.
    win.display_w = FALLBACK_W;
    win.display_h = FALLBACK_H;
    fullscreen = 0;
    if (!open_window(win.display_w, win.display_h, 0)) {
      std::fprintf(stderr, "%s: cannot open a %dx%d window either: %s\n", qor_app_name(),
                   FALLBACK_W, FALLBACK_H, SDL_GetError());
      return -1;
    }
  }
  draw_reset();
  wrapper_reset_opengl_matrix(0, 0);
  win.fullscreen = fullscreen;
  return 1;
}

void wrapper_fatal_message(const char* text) {
  std::fprintf(stderr, "%s: %s\n", qor_app_name(), text);
  std::fflush(stderr);
  if (isatty(STDERR_FILENO) || SDL_getenv("VINTREL_NO_MESSAGE_BOX")) return;
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, qor_app_name(), text, win.window);
}

int wrapper_set_fullscreen(int on) {
  if ((on != 0) == (win.fullscreen != 0)) return 1;
  return wrapper_set_graphics(win.display_w, win.display_h, 0, on);
}

void wrapper_flip_screen() {
  if (win.window) SDL_GL_SwapWindow(win.window);
}

int wrapper_display_w() { return win.display_w; }
int wrapper_display_h() { return win.display_h; }
int wrapper_desktop_w() { return win.desktop_w; }
int wrapper_desktop_h() { return win.desktop_h; }
int wrapper_fullscreen() { return win.fullscreen; }
void wrapper_show_cursor(int on) { SDL_ShowCursor(on ? 1 : 0); }

void wrapper_exit() {
  if (!win.initialised) return;
  wrapper_sound_exit();
  sdl_joysticks_close_all();
  if (win.context) SDL_GL_DeleteContext(win.context);
  if (win.window) SDL_DestroyWindow(win.window);
  win.context = nullptr;
  win.window = nullptr;
  win.initialised = 0;
  SDL_Quit();
}

// --- Time: the 64-bit millisecond counter never wraps in practice ------------
double wrapper_get_seconds() { return static_cast<double>(SDL_GetTicks64()) / 1000.0; }

uint32_t wrapper_get_ticks(unsigned rate) {
  const unsigned __int128 ms = SDL_GetTicks64();
  return static_cast<uint32_t>(ms * rate / 1000u);
}

int wrapper_set_logic_rate(unsigned) { return 0; }
void wrapper_yield() { SDL_Delay(1); }
void wrapper_delay(double seconds) {
  if (seconds > 0) SDL_Delay(static_cast<Uint32>(seconds * 1000.0));
}

// --- Services ----------------------------------------------------------------
int wrapper_run_thread(wrapper_thread_fn fn, void* data) {
  SDL_Thread* thread = SDL_CreateThread(fn, "qorthread", data);
  if (thread == nullptr) return 0;
  SDL_DetachThread(thread);
  return 1;
}
int wrapper_set_clipboard_text(const char* text) { return SDL_SetClipboardText(text); }
int wrapper_copy_data_to_clipboard(int, const char* text) { return SDL_SetClipboardText(text); }
char* wrapper_clipboard_text() { return SDL_GetClipboardText(); }
void wrapper_free_text(char* text) { SDL_free(text); }
int wrapper_is_clipboard_text() { return SDL_HasClipboardText() ? 1 : 0; }
