// The platform layer: the only code that talks to SDL2, to OpenGL context
// set-up and to the operating system's folders.
//
// Two implementations exist: platform/sdl (the real program) and
// platform/headless (tests, the simulator, benchmarks: no window, a clock the
// caller sets). Everything above this header sees plain integers, floats and
// framework key codes.
#pragma once

#include <cstdint>

struct JoyState;  // qor/input/input.h

// --- Window and graphics ----------------------------------------------------
int wrapper_init();   // 1 on success, -1 when the platform cannot start
void wrapper_exit();
// Creates or re-creates the window (the GL context is kept across
// re-creation). 0 for w or h means the desktop size (halved when windowed).
// 1 on success, -1 when no window or GL context could be made.
int wrapper_set_graphics(int w, int h, int reserved, int fullscreen);
int wrapper_set_fullscreen(int on);
void wrapper_reset_opengl_matrix(int w, int h);
void wrapper_flip_screen();
int wrapper_display_w();
int wrapper_display_h();
int wrapper_desktop_w();
int wrapper_desktop_h();
int wrapper_fullscreen();
void wrapper_show_cursor(int on);

// An error that stops the program: the text goes to stderr as one line and,
// when stderr is not a terminal (the game was started from a desktop menu,
// where nobody reads it), also into a message box. Setting the environment
// variable VINTREL_NO_MESSAGE_BOX turns the box off (unattended runs).
void wrapper_fatal_message(const char* text);

// --- Time ---------------------------------------------------------------------
double wrapper_get_seconds();           // seconds since the platform started
uint32_t wrapper_get_ticks(unsigned rate);  // floor(ms * rate / 1000), low 32 bits
int wrapper_set_logic_rate(unsigned rate);  // 0 = accepted
void wrapper_yield();                   // sleep about 1 ms
void wrapper_delay(double seconds);

// --- Events and joysticks -----------------------------------------------------
void wrapper_handle_events();           // platform events -> input queue
int wrapper_joy_count();
JoyState* wrapper_check_joy(int slot);  // null for slots outside 0..7

// --- Audio device -------------------------------------------------------------
// Opens the device (signed 16-bit, stereo) with the framework's mixaudio as
// its callback. 1 when opened, 2 when (0, 0) finds it already open, -1 when
// no device could be opened (the game then runs silent).
int wrapper_sound_init(int rate, int frames);
void wrapper_sound_exit();
int wrapper_sound_rate();   // the rate the device was opened with, 0 if none

// --- Audio device lock ----------------------------------------------------------
// Held by the main loop around each tick's update so the audio callback never
// sees a half-written patch. No-ops while no device is open. Main thread
// only. lock returns 1 when the main thread already held it (nothing to
// undo), else 0; unlock returns 1 when it released a held lock. Code that
// must not stall the audio thread (art reload, window re-creation) drops it:
//   const int held = wrapper_audio_unlock(); ...; if (held) wrapper_audio_lock();
// Opening or closing the device releases it first (closing waits for the
// callback, which waits for the lock).
int wrapper_audio_lock();
int wrapper_audio_unlock();

// --- Other services -------------------------------------------------------------
using wrapper_thread_fn = int (*)(void*);
// Runs fn(data) on a thread of its own, detached (it ends by itself; its
// result is dropped). Returns 1, or 0 when no thread could be started.
int wrapper_run_thread(wrapper_thread_fn fn, void* data);
int wrapper_set_clipboard_text(const char* text);
int wrapper_copy_data_to_clipboard(int reserved, const char* text);
int wrapper_copy_file_to_clipboard();
char* wrapper_clipboard_text();         // caller frees with wrapper_free_text
void wrapper_free_text(char* text);
int wrapper_is_clipboard_text();
int wrapper_tweet_start();
int wrapper_tweet_add_text(const char* text);
int wrapper_tweet_add_url(const char* url);
int wrapper_tweet_finish();
int wrapper_open_url(const char* url);
// Assembles "command arg1 arg2 ..." into a bounded buffer and returns 0
// without running anything: this platform never starts other programs.
int wrapper_call_ex(const char* command, int count, const char* const* arguments);
int wrapper_call();
void wrapper_stop_audio_stream();
void wrapper_start_audio_stream();
int wrapper_file_dir_walk();
int wrapper_mkdir(const char* path);    // 0 on success or when it already exists
// Lists the folder at path: fn(name, is_folder, user) for every entry but
// "." and "..", in the order the system gives them (none in particular).
// Returns the entries listed, or -1 when the folder cannot be read (a
// missing folder among them).
using wrapper_dir_fn = void (*)(const char* name, int is_folder, void* user);
int wrapper_list_dir(const char* path, wrapper_dir_fn fn, void* user);

// --- Network (platform/common/wrapper_net.cpp) ---------------------------------
constexpr int WRAPPER_ADDRESS_TEXT = 16;  // the longest dotted quad (15 characters) and its terminator
// This machine's IPv4 addresses on the interfaces that are up, as dotted
// text, each once: those other machines can reach first, loopback
// (127.x.x.x) last. At most `max`; returns how many were written (0 when
// the system cannot tell or the platform does not offer the list).
int wrapper_local_addresses(char (*out)[WRAPPER_ADDRESS_TEXT], int max);

// --- Paths (platform/common/wrapper_file.cpp) -----------------------------------
// Data files: the folder holding data/ (ending in '/'): the program's own
// folder when data/ is beside it, else "<program dir>/../share/<app name>/"
// when data/ is there (an installed copy), else "./".
const char* wrapper_file_data_path();
// Per-user folders; empty string when no save folder could be made (the game
// then runs without saving).
const char* wrapper_file_save_path();
const char* wrapper_file_temp_path();
const char* wrapper_file_doc_path();
// Tells the path module where the program lives (from argv[0] or the
// platform), so data/ is found beside it. Call before the first path request.
void wrapper_file_set_program_dir(const char* dir);
// The same, asking the system where the running program is (for programs
// without SDL, such as the headless runner). Leaves the setting as it was
// when the system cannot tell.
void wrapper_file_program_dir_from_system();
// Forgets the built paths so the next request builds them again (tests).
void wrapper_file_reset_paths();
