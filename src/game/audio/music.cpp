#include "game/audio/music.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "game/app/settings.h"
#include "game/match/game_state.h"
#include "game/match/win_condition.h"
#include "game/world/mapgen.h"
#include "qor/audio/zarble.h"
#include "qor/core/qor.h"
#include "qor/files/file.h"
#include "qor/util/rnd.h"

namespace {

constexpr const char* NO_TITLE = "no name";
constexpr unsigned CHECK_PERIOD_MASK = 15;  // the file is looked at every 16th tick
constexpr int TUNE_NAME_MAX = 32;           // "data/tune99.txt" and more

struct FileTime {
  long long sec;
  long long nsec;
  bool operator==(const FileTime&) const = default;
};

// The music module's record.
struct Music {
  int tune_count = 0;                   // files found by the last tally, 0 .. 100
  int current = -1;                     // tune number loaded last; -1 before the first
  int random_pick = 0;                  // the tune to play while the choice is random
  bool have_time = false;               // file_time holds the loaded file's time
  FileTime file_time = {};              // modification time of the file loaded last
  char title[ZARBLE_TITLE_MAX + 1] = {};  // from the file's $"..." directive
  uint32_t pick_state = 0;              // the random pick's own generator
};
Music music;

void tune_file_name(int n, char (&out)[TUNE_NAME_MAX]) {
  if (n == 0) std::snprintf(out, sizeof out, "data/tune.txt");
  else std::snprintf(out, sizeof out, "data/tune%d.txt", n);
}

// The modification time of a data file, or false when it cannot be seen.
bool data_file_time(const char* name, FileTime* out) {
  const char* path = file_data_path(name);
  struct stat st {};
  if (!path || stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  *out = {static_cast<long long>(st.st_mtim.tv_sec), static_cast<long long>(st.st_mtim.tv_nsec)};
  return true;
}

void say(const char* name, const char* what) {
  std::printf("%s: %s: %s\n", qor_app_name(), name, what);
  std::fflush(stdout);
}

// Compiles and hands over a read source. Returns 1 when played, -1 when not.
int play_source(const char* name, char* source) {
  ZarbleDirectives directives;
  zarble_prepare_source(source, &directives);
  std::memcpy(music.title, directives.title, sizeof music.title);
  zarble_apply_directives(&directives);

  ZarbleCompileError error;
  static char text[ZARBLE_TEXT_MAX + 1];
  const bool compiled = zarble_encode_ex(source, text, sizeof text, &error) >= 0;
  zarble_play_url(nullptr);
  const int effect = compiled ? check_stack_effect(text) : -1;
  if (compiled && effect >= 1) {
    qor_set_zarble_callback(zarbleplayer_callback);
    zarble_play_url(text);
    return 1;
  }
  qor_set_zarble_callback(nullptr);
  char why[96];
  if (!compiled && error.too_long) {
    std::snprintf(why, sizeof why, "not played: the compiled tune is too long");
  } else if (!compiled) {
    std::snprintf(why, sizeof why, "not played: line %d: \"%s\" is neither a word nor a number",
                  error.line, error.word);
  } else {
    std::snprintf(why, sizeof why, "not played: it leaves nothing on the stack to play");
  }
  say(name, why);
  return -1;
}

}  // namespace

void music_reset(uint32_t seed) {
  music = Music{};
  music.pick_state = seed;
}

int main_tally_tunes() {
  int n = 0;
  for (; n < ZARBLE_TUNE_FILES_MAX; n++) {
    char name[TUNE_NAME_MAX];
    tune_file_name(n, name);
    FileTime unused;
    if (!data_file_time(name, &unused)) break;
  }
  music.tune_count = n;
  return n;
}

int main_tune_count() { return music.tune_count; }

int game_pick_random_tune() {
  const int count = music.tune_count;
  if (count <= 1) {
    music.random_pick = count == 1 ? 0 : -1;
    return music.random_pick;
  }
  // Draw among the others, so the draw always ends.
  const bool current_listed = music.current >= 0 && music.current < count;
  int pick = rnd_ex(&music.pick_state, 0, current_listed ? count - 2 : count - 1);
  if (current_listed && pick >= music.current) pick++;
  music.random_pick = pick;
  return pick;
}

int main_random_tune() { return music.random_pick; }

const char* main_tune_title() { return music.title[0] ? music.title : NO_TITLE; }
int main_current_tune() { return music.current; }

int main_load_tune(int n) {
  char name[TUNE_NAME_MAX];
  tune_file_name(n, name);
  FileTime time;
  // A missing file plays nothing new: whatever was installed stays.
  if (!data_file_time(name, &time)) return 0;
  if (music.have_time && time == music.file_time) return 0;
  // Remembered before the open, so an unreadable file is reported once.
  music.have_time = true;
  music.file_time = time;
  FileHandle f = file_open_data_read(name);
  if (!f) return 0;
  static char source[ZARBLE_SOURCE_MAX + 1];
  const std::size_t got = file_read_fully(f, source, ZARBLE_SOURCE_MAX);
  const long length = file_length(f);
  file_close(f);
  source[got] = 0;
  if (length > ZARBLE_SOURCE_MAX) say(name, "longer than 4096 bytes; the rest is ignored");
  return play_source(name, source);
}

void main_update_tune(unsigned tick) {
  if (!settings[SET_MUSIC]) return;
  const int n = settings[SET_TUNE] >= 0 ? settings[SET_TUNE] : music.random_pick;
  if (n < 0) return;
  if (n != music.current) {
    music.current = n;
    music.have_time = false;
    music.title[0] = 0;
    zarble_reset();
    main_load_tune(n);
  } else if ((tick & CHECK_PERIOD_MASK) == 0) {
    main_load_tune(n);
  }
}

void game_music_inputs() {
  const int middle = mapgen_room_defs() - 1;
  const int away = game.game_active_room - middle;
  zarble_set_input(0, away < 0 ? -away : away);
  zarble_set_input(1, game.game_level);
  zarble_set_input(2, game_is_win_condition());
  int end = 0;
  if (game.end_countdown != 0) {
    end = static_cast<int>((1.0f - static_cast<float>(game.end_countdown) / END_COUNTDOWN_TICKS) * 255.0f);
    end = end < 0 ? 0 : (end > 255 ? 255 : end);
  }
  zarble_set_input(3, end);
}
