/*
 * Keeps one file-scope table of replay entries. replay_library_scan fills it through the
 * platform's folder listing, and add_entry reads each file's header, keeping the newest
 * REPLAY_LIBRARY_MAX when there are more, before a sort by newer. Names the game gives start with
 * an 18-character UTC stamp. store takes the first free -NN of its second, set_star renames to add
 * or drop the mark, and prune lists the folder twice: once to collect the newest stamps of the
 * game's own unstarred recordings, and once to delete those below the cut. Every path is built
 * through replay_library_folder, which refreshes the folder on each call. Entry pointers point
 * into the table, which the next scan overwrites.
 */
#include "game/replay/replay_library.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "game/world/mapgen.h"
#include "qor/config.h"
#include "qor/files/file.h"
#include "qor/platform/wrapper.h"

namespace {

// The arenas' names, as their builders name them (a test checks that they
// agree), so a listing need not build an arena to name it.
constexpr const char* ARENA_NAMES[] = {"PIRATES", "SWORD CAVERNS", "SPIKE SNIPERS", "ONE WAY FUNCTION",
                                       "ROVEV EVORAZ"};
static_assert(std::size(ARENA_NAMES) == MAPGEN_ARENA_COUNT, "a name for every arena");

constexpr const char* SIDE_LABELS[] = {"PLAYR", "GUARD", "EASY", "NORMAL", "HARD"};
// A side label is looked up by the SideControl value used as its index.
static_assert(std::size(SIDE_LABELS) == SIDE_CONTROL_COUNT, "a label for every side control");

// "YYYYMMDD-HHMMSS-NN": the part of a name the game gives that orders it.
constexpr std::size_t STAMP_CHARS = 18;
// Stamps run -00 to -99, so a 101st recording in one second is refused.
constexpr int SAME_SECOND_MAX = 100;  // recordings of one second (the -NN)
// A length is ticks divided by 60. For example, 12,060 ticks is 201 seconds, or "3:21".
constexpr int TICKS_PER_SECOND = 60;

struct Library {
  // Only the first count entries are valid.
  std::array<ReplayEntry, REPLAY_LIBRARY_MAX> entries{};
  int count = 0;
  char folder[QOR_PATH_MAX] = {};  // the last folder built, ending in '/'
  // Prune's cut: the stamps of the newest own recordings seen so far.
  std::array<std::array<char, STAMP_CHARS + 1>, REPLAY_LIBRARY_MAX> stamps{};
  int stamp_count = 0;
};
// The single table is shared by scan, find and prune, and the folder-listing callbacks reach it
// directly.
Library library;

bool ends_with(const char* s, const char* tail) {
  const std::size_t n = std::strlen(s), m = std::strlen(tail);
  return n >= m && std::strcmp(s + n - m, tail) == 0;
}

bool digits(const char* s, std::size_t n) {
  for (std::size_t i = 0; i < n; i++) {
    if (s[i] < '0' || s[i] > '9') return false;
  }
  return true;
}

// The callers check the digits first. For example, "0501" gives 501.
int number(const char* s, std::size_t n) {
  int v = 0;
  for (std::size_t i = 0; i < n; i++) v = v * 10 + (s[i] - '0');
  return v;
}

// Newest first: by time, then by name (the -NN of one second counts up).
bool newer(const ReplayEntry& a, const ReplayEntry& b) {
  if (a.time != b.time) return a.time > b.time;
  // For entries of the same second, "-01" sorts before "-00", because the higher counter is the
  // later recording.
  return std::strcmp(a.name, b.name) > 0;
}

ReplayEntry read_entry(const char* name) {
  ReplayEntry e{};
  std::snprintf(e.name, sizeof e.name, "%s", name);
  e.starred = replay_name_starred(name);
  e.recorded_here = replay_name_recorded_here(name);
  char path[QOR_PATH_MAX];
  ReplayHeader h;
  if (!replay_library_path(name, path, sizeof path)) {
    e.error = ReplayError::unreadable;
  } else {
    // A null commands pointer means only the header is decoded.
    e.error = replay_read_file(path, &h, nullptr);
  }
  // A replay of another build still decoded: it can be described.
  e.described = e.error == ReplayError::none || e.error == ReplayError::plays_differently ||
                e.error == ReplayError::computes_differently;
  if (e.described) e.header = h;
  // The time comes from the header's recording time when the file decoded. Otherwise it comes from
  // the name, which gives 0 for names the game did not give.
  e.time = e.described ? h.recorded_at : replay_name_time(name);
  return e;
}

void add_entry(const char* name, int is_folder, void*) {
  // Names of 64 or more bytes are skipped because they would not fit the entry's name with its
  // terminator.
  if (is_folder || !ends_with(name, REPLAY_EXTENSION) || std::strlen(name) >= REPLAY_NAME_MAX) return;
  const ReplayEntry e = read_entry(name);
  if (library.count < REPLAY_LIBRARY_MAX) {
    library.entries[static_cast<std::size_t>(library.count++)] = e;
    return;
  }
  // Full: the newest are kept.
  // Ordered by `newer`, the last (greatest) element is the oldest.
  auto oldest = std::max_element(library.entries.begin(), library.entries.end(), newer);
  if (newer(e, *oldest)) *oldest = e;
}

// Collects the stamps of the game's own unstarred recordings, keeping the
// newest REPLAY_LIBRARY_MAX.
void add_stamp(const char* name, int is_folder, void*) {
  if (is_folder || !replay_name_recorded_here(name) || replay_name_starred(name)) return;
  std::array<char, STAMP_CHARS + 1> stamp{};
  // replay_name_recorded_here has already guaranteed at least 18 characters of the pattern.
  std::memcpy(stamp.data(), name, STAMP_CHARS);
  if (library.stamp_count < REPLAY_LIBRARY_MAX) {
    library.stamps[static_cast<std::size_t>(library.stamp_count++)] = stamp;
    return;
  }
  auto oldest = std::min_element(library.stamps.begin(), library.stamps.end());
  // The oldest kept stamp is replaced only by a newer one, so the table ends up holding the newest
  // stamps seen.
  if (stamp > *oldest) *oldest = stamp;
}

struct PruneCut {
  const char* cut;  // own unstarred recordings with a stamp below it go
  int deleted;
};

void delete_older(const char* name, int is_folder, void* user) {
  auto* p = static_cast<PruneCut*>(user);
  if (is_folder || !replay_name_recorded_here(name) || replay_name_starred(name)) return;
  // Only the stamp part is compared. A name equal to the cut, or above it, stays.
  if (std::strncmp(name, p->cut, STAMP_CHARS) >= 0) return;
  // A failed delete is not counted and does not stop the listing.
  if (replay_library_delete(name) == 1) p->deleted++;
}

// "m:ss" (or "h:mm:ss") of a tick count.
void format_length(uint32_t ticks, char* out, std::size_t size) {
  const uint32_t seconds = ticks / TICKS_PER_SECOND;
  if (seconds >= 3600) {
    // For example, 216,000 ticks is 3,600 seconds, which gives "1:00:00".
    std::snprintf(out, size, "%u:%02u:%02u", seconds / 3600, seconds / 60 % 60, seconds % 60);
  } else {
    std::snprintf(out, size, "%u:%02u", seconds / 60, seconds % 60);
  }
}

void format_date(int64_t time, char* out, std::size_t size) {
  const std::time_t t = static_cast<std::time_t>(time);
  std::tm local{};
  // A time of 0 is what read_entry gives when neither the header nor the name carries one, so it
  // shows dashes.
  if (time <= 0 || !localtime_r(&t, &local)) {
    std::snprintf(out, size, "%s", "----------");
    return;
  }
  std::snprintf(out, size, "%04d-%02d-%02d %02d:%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                local.tm_hour, local.tm_min);
}

const char* winner_text(const ReplayHeader& h) {
  // An unfinished match reads as UNFINISHED whatever winner it holds. A finished match with winner
  // -1 is a DRAW.
  if (!(h.flags & REPLAY_FINISHED)) return "UNFINISHED";
  if (h.winner == 0) return "P1 WON";
  if (h.winner == 1) return "P2 WON";
  return "DRAW";
}

}  // namespace

const char* replay_library_folder() {
  const char* folder = file_save_path(REPLAY_FOLDER);
  // No save folder: the builder gives the bare name, which is no folder of ours.
  const char* save = wrapper_file_save_path();
  // The folder stays empty unless the platform reports a non-empty save path. Every caller treats
  // an empty folder as having no save folder.
  if (!folder || !save || !save[0]) {
    library.folder[0] = '\0';
  } else {
    std::snprintf(library.folder, sizeof library.folder, "%s", folder);
  }
  return library.folder;
}

bool replay_library_path(const char* name, char* out, std::size_t size) {
  const char* folder = replay_library_folder();
  if (!folder[0] || !name || size == 0) return false;
  const int n = std::snprintf(out, size, "%s%s", folder, name);
  // A return of size or more means snprintf cut the path short, so it counts as not fitting.
  return n > 0 && static_cast<std::size_t>(n) < size;
}

int replay_library_scan() {
  // The count is reset first, so a failed listing leaves an empty table.
  library.count = 0;
  const char* folder = replay_library_folder();
  if (!folder[0]) return -1;
  if (!file_exists(folder)) return 0;
  if (wrapper_list_dir(folder, add_entry, nullptr) < 0) return -1;
  // Only the filled prefix is sorted.
  std::sort(library.entries.begin(), library.entries.begin() + library.count, newer);
  return library.count;
}

int replay_library_count() { return library.count; }

const ReplayEntry* replay_library_entry(int i) {
  if (i < 0 || i >= library.count) return nullptr;
  return &library.entries[static_cast<std::size_t>(i)];
}

int replay_library_find(const char* name) {
  for (int i = 0; name && i < library.count; i++) {
    if (std::strcmp(library.entries[static_cast<std::size_t>(i)].name, name) == 0) return i;
  }
  return -1;
}

int replay_library_store(const uint8_t* bytes, std::size_t size, int64_t recorded_at, char* name_out,
                         std::size_t name_size) {
  const char* folder = replay_library_folder();
  // Without a save folder, or when the folder cannot be made, nothing is written.
  if (!folder[0] || wrapper_mkdir(folder) != 0) return -1;
  const std::time_t t = static_cast<std::time_t>(recorded_at);
  std::tm utc{};
  // Stamps are in UTC, which is what replay_name_time reads back with timegm.
  if (!gmtime_r(&t, &utc)) return -1;
  char stamp[64];
  for (int n = 0; n < SAME_SECOND_MAX; n++) {
    // A time whose year does not take four digits makes no name of the pattern.
    const int w = std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d-%02d", utc.tm_year + 1900,
                                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, n);
    if (w != static_cast<int>(STAMP_CHARS)) return -1;
    char name[REPLAY_NAME_MAX], starred[REPLAY_NAME_MAX];
    std::snprintf(name, sizeof name, "%.*s%s", static_cast<int>(STAMP_CHARS), stamp, REPLAY_EXTENSION);
    std::snprintf(starred, sizeof starred, "%.*s%s%s", static_cast<int>(STAMP_CHARS), stamp, REPLAY_STAR_MARK,
                  REPLAY_EXTENSION);
    char path[QOR_PATH_MAX], starred_path[QOR_PATH_MAX];
    if (!replay_library_path(name, path, sizeof path) ||
        !replay_library_path(starred, starred_path, sizeof starred_path)) {
      return -1;
    }
    // Both the plain and the starred name are checked, so a new recording never takes the stamp of
    // a starred one from the same second.
    if (file_exists(path) || file_exists(starred_path)) continue;
    if (file_write_atomic(path, bytes, size) != 1) return -1;
    if (name_out && name_size > 0) std::snprintf(name_out, name_size, "%s", name);
    return 1;
  }
  return -1;
}

int replay_library_set_star(const char* name, bool starred, char* name_out, std::size_t name_size) {
  if (!name || !ends_with(name, REPLAY_EXTENSION)) return -1;
  if (replay_name_starred(name) == starred) {
    if (name_out && name_size > 0) std::snprintf(name_out, name_size, "%s", name);
    return 0;
  }
  // The name without its extension (and without the mark, when unstarring).
  std::size_t stem = std::strlen(name) - std::strlen(REPLAY_EXTENSION);
  if (!starred) stem -= std::strlen(REPLAY_STAR_MARK);
  char renamed[REPLAY_NAME_MAX];
  const int n = std::snprintf(renamed, sizeof renamed, "%.*s%s%s", static_cast<int>(stem), name,
                              starred ? REPLAY_STAR_MARK : "", REPLAY_EXTENSION);
  if (n <= 0 || static_cast<std::size_t>(n) >= sizeof renamed) return -1;
  char from[QOR_PATH_MAX], to[QOR_PATH_MAX];
  if (!replay_library_path(name, from, sizeof from) || !replay_library_path(renamed, to, sizeof to)) return -1;
  if (file_rename(from, to) != 1) return -1;
  if (name_out && name_size > 0) std::snprintf(name_out, name_size, "%s", renamed);
  return 1;
}

int replay_library_delete(const char* name) {
  char path[QOR_PATH_MAX];
  if (!name || !ends_with(name, REPLAY_EXTENSION) || !replay_library_path(name, path, sizeof path)) return -1;
  // file_delete returns 0 on success.
  return file_delete(path) == 0 ? 1 : -1;
}

int replay_library_prune(int keep) {
  const char* folder = replay_library_folder();
  if (!folder[0] || keep < 0) return -1;
  if (!file_exists(folder)) return 0;
  // Stamps from any earlier prune are dropped before this listing.
  library.stamp_count = 0;
  if (wrapper_list_dir(folder, add_stamp, nullptr) < 0) return -1;
  if (library.stamp_count <= keep) return 0;
  auto first = library.stamps.begin();
  // The stamps are sorted newest first, so the index keep-1 holds the keep-th newest.
  std::sort(first, first + library.stamp_count, [](const auto& a, const auto& b) { return a > b; });
  // The newest `keep` stay; every older one (also those beyond the table)
  // goes. With none to keep, the cut lies above every stamp.
  static constexpr char ABOVE_ALL[] = "~";
  // For example, with keep=100 the 100th newest stamp becomes the cut, and delete_older removes
  // every stamp strictly below it, including any too old for the table. "~" sorts above every
  // digit, so keep=0 deletes them all.
  PruneCut p{keep > 0 ? library.stamps[static_cast<std::size_t>(keep - 1)].data() : ABOVE_ALL, 0};
  if (wrapper_list_dir(folder, delete_older, &p) < 0) return -1;
  return p.deleted;
}

bool replay_name_starred(const char* name) {
  char tail[32];
  std::snprintf(tail, sizeof tail, "%s%s", REPLAY_STAR_MARK, REPLAY_EXTENSION);
  return name && ends_with(name, tail);
}

bool replay_name_recorded_here(const char* name) {
  if (!name || std::strlen(name) < STAMP_CHARS) return false;
  // The pattern is 8 digits, '-', 6 digits, '-', 2 digits. After that, the name must end exactly
  // in ".vrp" or "-star.vrp".
  const bool pattern = digits(name, 8) && name[8] == '-' && digits(name + 9, 6) && name[15] == '-' &&
                       digits(name + 16, 2);
  if (!pattern) return false;
  const char* rest = name + STAMP_CHARS;
  char starred[32];
  std::snprintf(starred, sizeof starred, "%s%s", REPLAY_STAR_MARK, REPLAY_EXTENSION);
  return std::strcmp(rest, REPLAY_EXTENSION) == 0 || std::strcmp(rest, starred) == 0;
}

int64_t replay_name_time(const char* name) {
  if (!replay_name_recorded_here(name)) return 0;
  std::tm utc{};
  utc.tm_year = number(name, 4) - 1900;
  utc.tm_mon = number(name + 4, 2) - 1;
  utc.tm_mday = number(name + 6, 2);
  utc.tm_hour = number(name + 9, 2);
  utc.tm_min = number(name + 11, 2);
  utc.tm_sec = number(name + 13, 2);
  const std::time_t t = timegm(&utc);
  // A time before 1970 gives 0, the same as a name without a time.
  return t < 0 ? 0 : static_cast<int64_t>(t);
}

void replay_library_describe(const ReplayEntry& e, char* out, std::size_t size) {
  if (size == 0) return;
  if (!e.described) {
    // A file that did not decode shows its name and mark, for example "x.vrp  DAMAGED".
    std::snprintf(out, size, "%s  %s", e.name, replay_error_mark(e.error));
    return;
  }
  const ReplayHeader& h = e.header;
  char date[64], length[32];
  format_date(e.time, date, sizeof date);
  format_length(h.ticks, length, sizeof length);
  std::snprintf(out, size, "%s  %s  %s v %s  %s  %s%s%s", date, replay_arena_name(h.rules.arena),
                replay_side_label(h.rules.side[0]), replay_side_label(h.rules.side[1]), winner_text(h), length,
                e.error != ReplayError::none ? "  " : "", replay_error_mark(e.error));
}

const char* replay_arena_name(int arena) {
  return arena >= 0 && arena < MAPGEN_ARENA_COUNT ? ARENA_NAMES[arena] : "?";
}

const char* replay_side_label(SideControl side) {
  const int i = static_cast<int>(side);
  return i >= 0 && i < SIDE_CONTROL_COUNT ? SIDE_LABELS[i] : "?";
}

const char* replay_error_mark(ReplayError e) {
  switch (e) {
    case ReplayError::none: return "";
    case ReplayError::unreadable: return "UNREADABLE";
    case ReplayError::not_a_replay: return "NOT A REPLAY";
    case ReplayError::newer_format: return "NEWER FORMAT";
    case ReplayError::truncated: return "CUT SHORT";
    case ReplayError::damaged: return "DAMAGED";
    case ReplayError::plays_differently: return "OTHER VERSION";
    case ReplayError::computes_differently: return "OTHER BUILD";
  }
  // This is reached only for a value outside the enumerators.
  return "";
}
