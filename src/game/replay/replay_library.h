// The replays kept on this machine: the folder "replays/" in the save
// folder, listed newest first, each described for the list (date, arena,
// who played, winner or "unfinished", length), starred or not, deleted,
// and pruned to the newest REPLAY_KEEP.
//
// File names. The game names a recording after the moment it was recorded
// (UTC) and a number that keeps two recordings of the same second apart:
//   20260501-140312-00.vrp
// A starred replay's name ends in "-star" before the extension:
//   20260501-140312-00-star.vrp
// so the star travels with the file (copied, sent, renamed by hand: any
// replay whose name ends in "-star.vrp" is starred). Starring and
// unstarring rename the file.
//
// Pruning: the newest REPLAY_KEEP of the game's own unstarred recordings
// are kept; older ones are deleted after every new recording. Starred
// replays are never deleted and do not count, and neither do files whose
// names the game did not give (a replay put there by hand stays until the
// player deletes it).
//
// Everything here works on a fixed table (REPLAY_LIBRARY_MAX entries, the
// newest when the folder holds more) and talks to the system only through
// the platform's folder calls and the file module.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/replay/replay_file.h"

constexpr int REPLAY_KEEP = 100;           // unstarred recordings kept
constexpr int REPLAY_LIBRARY_MAX = 512;    // entries a listing holds (the newest)
constexpr std::size_t REPLAY_NAME_MAX = 64;  // bytes of a file name, terminator included
constexpr char REPLAY_FOLDER[] = "replays/";
constexpr char REPLAY_EXTENSION[] = ".vrp";
constexpr char REPLAY_STAR_MARK[] = "-star";  // before the extension

struct ReplayEntry {
  char name[REPLAY_NAME_MAX];  // the file's name in the folder
  bool starred;                // the name carries the star mark
  bool recorded_here;          // a name the game gave (pruned when old)
  int64_t time;                // when recorded, seconds since 1970 (UTC): the header's, else the name's, else 0
  ReplayError error;           // none, or why it cannot be watched
  bool described;              // header holds the file's header (it decoded, whatever build made it)
  ReplayHeader header;
};

// "<save folder>replays/", or "" when there is no save folder.
const char* replay_library_folder();
// The full path of a name in the folder into out; false when it does not fit
// or there is no save folder.
bool replay_library_path(const char* name, char* out, std::size_t size);

// Lists the folder into the table, newest first (by recording time, then by
// name, higher first). Returns the entries, 0 for a missing folder, -1 when
// it cannot be read.
int replay_library_scan();
int replay_library_count();
const ReplayEntry* replay_library_entry(int i);  // null outside 0 .. count - 1
// The entry of a file name in the last listing, or -1.
int replay_library_find(const char* name);

// Writes a new recording's bytes into the folder (made when missing) under
// a name from its time, atomically. The name goes to name_out. 1, or -1
// when it could not be written (nothing is left behind).
int replay_library_store(const uint8_t* bytes, std::size_t size, int64_t recorded_at, char* name_out,
                         std::size_t name_size);
// Stars or unstars the file `name` by renaming it; its new name goes to
// name_out. 1, 0 when it already was as asked, -1 on failure.
int replay_library_set_star(const char* name, bool starred, char* name_out, std::size_t name_size);
// Deletes the file `name`. 1, or -1.
int replay_library_delete(const char* name);
// Deletes the game's own unstarred recordings older than the newest
// `keep`. Returns how many were deleted, -1 when the folder cannot be read.
int replay_library_prune(int keep);

// Whether a file name is starred, and whether the game gave it.
bool replay_name_starred(const char* name);
bool replay_name_recorded_here(const char* name);
// The recording time a name of the game's own pattern carries (UTC), or 0.
int64_t replay_name_time(const char* name);

// The list's line for an entry, e.g.
//   "2026-05-01 14:03  PIRATES  PLAYR v HARD  P1 WON  3:21"
// with the local date, the arena, who played each side, the winner
// ("P1 WON", "P2 WON", "DRAW" or "UNFINISHED") and the length (m:ss). A
// refused file shows its name and what is wrong instead.
void replay_library_describe(const ReplayEntry& e, char* out, std::size_t size);
// The arena's name as the arena select shows it.
const char* replay_arena_name(int arena);
// The label of who played a side ("PLAYR", "GUARD", "EASY", ...).
const char* replay_side_label(SideControl side);
// A short mark of why a replay cannot be watched ("DAMAGED", ...); "" for none.
const char* replay_error_mark(ReplayError e);
