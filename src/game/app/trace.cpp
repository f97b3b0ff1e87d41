/*
 * Writes one text line per tick to an optional trace file for the match, menu, replay-list, replay
 * and online screens. trace_open_from_env opens the file once, and every writer returns at once
 * while it is closed. Each writer puts out its fields with blanks inside texts replaced, ends the
 * line with "end", and flushes, so a reader sees whole lines. trace_close closes the file and lets
 * a later open start again.
 */
#include "game/app/trace.h"

#include <cstdio>
#include <cstdlib>

#include "game/app/cursors.h"
#include "game/app/menus.h"
#include "game/app/shell.h"
#include "game/fighters/fighter_states.h"
#include "game/fighters/thing.h"
#include "game/match/game_state.h"
#include "game/render/fighter_draw.h"
#include "game/world/arena_rules.h"
#include "qor/ui/buttons.h"

namespace {

struct Trace {
  // Null means tracing is off; every writer tests only this.
  std::FILE* file = nullptr;  // open while tracing
};
Trace trace;

// Writes one fighter's fields comma-separated with no spaces, or "none" when the slot is empty, so
// the line still splits on blanks.
void fighter_fields(std::FILE* f, int index) {
  const Thing* p = game.player[index];
  if (!p) {
    std::fprintf(f, " p%d=none", index);
    return;
  }
  std::fprintf(f, " p%d=%.2f,%.2f,%d,%d,%d,%d,%d,%s,%.1f,%.2f", index, static_cast<double>(p->x),
               static_cast<double>(p->y), p->dead, p->pose, p->health, p->unarmed,
               (p->bumped & BUMP_FLOOR) ? 1 : 0, player_state_name(p->state_fn),
               static_cast<double>(p->arm), static_cast<double>(p->vx));
}

// Returns 0 or 1 when the leader is one of the two fighters, and -1 when there is no leader or it
// is neither.
int leader_index() {
  for (int i = 0; i < 2; i++) {
    if (game.leader && game.leader == game.player[i]) return i;
  }
  return -1;
}

}  // namespace

void trace_open_from_env() {
  const char* path = std::getenv("VINTREL_TRACE");
  // An already open file is kept, so a second call neither reopens nor truncates it.
  if (!path || !path[0] || trace.file) return;
  trace.file = std::fopen(path, "w");
  // A failed open leaves the file null, so tracing stays off for the run.
  if (!trace.file) std::fprintf(stderr, "cannot write the trace file %s\n", path);
}

void trace_match_tick(const char* screen) {
  std::FILE* f = trace.file;
  if (!f) return;
  std::fprintf(f, "t=%u screen=%s paused=%d cd=%d end=%d room=%d leader=%d freeze=%d",
               game.game_ticks, screen, main_is_paused(), game.start_countdown, game.end_countdown,
               game.game_active_room, leader_index(), game.freeze);
  fighter_fields(f, 0);
  fighter_fields(f, 1);
  int swords = 0;
  // Counts sword things in pool slots 1 up to THING_POOL_SIZE - 1.
  for (int slot = 1; slot < THING_POOL_SIZE; slot++) {
    const Thing* t = thing_at(slot);
    if (t && t->kind == ThingKind::sword) swords++;
  }
  std::fprintf(f, " swords=%d kills=%d,%d cam=%.1f,%.1f edge=%d,%d winner=%d", swords,
               game.stats.kills[0], game.stats.kills[1], static_cast<double>(game.camera.x),
               static_cast<double>(game.camera.y), fighter_edge_side(game.player[0]),
               fighter_edge_side(game.player[1]), game.stats.winner);
  // A reader that catches a line half written skips lines without the end.
  std::fputs(" end\n", f);
  // Flushing each line lets a crash or a reader running alongside still see every finished tick.
  std::fflush(f);
}

namespace {

// Writes the button under a player's cursor as index,value,text. The text keeps printable ASCII,
// blanks become '_' and other bytes '?', so the field stays one word.
void cursor_field(std::FILE* f, int player) {
  std::fprintf(f, " cur%d=", player);
  if (main_cursor_disabled(player)) {
    std::fputs("off", f);
    return;
  }
  const Button* b = main_cursor_button(player);
  if (!b) {
    std::fputs("none", f);
    return;
  }
  std::fprintf(f, "%d,%d,", b->index, b->value);
  // An empty or missing label prints as "-", so the field never ends bare after its comma.
  const char* text = b->text && b->text[0] ? b->text : "-";
  for (const char* c = text; *c; c++) {
    const unsigned char u = static_cast<unsigned char>(*c);
    std::fputc(u == ' ' ? '_' : (u > ' ' && u < 127 ? u : '?'), f);
  }
}

}  // namespace

void trace_menu_tick(const char* screen) {
  std::FILE* f = trace.file;
  if (!f) return;
  std::fprintf(f, "t=%u screen=%s paused=%d arena=%d", game.game_ticks, screen, main_is_paused(),
               static_cast<int>(arena_field(ArenaField::arena)));
  cursor_field(f, 0);
  cursor_field(f, 1);
  std::fprintf(f, " capture=%d end\n", remap_capturing());
  std::fflush(f);
}

namespace {

// A text field with blanks as '_' (names are read back as one word).
void word_field(std::FILE* f, const char* key, const char* text) {
  std::fprintf(f, " %s=", key);
  if (!text || !text[0]) text = "-";
  for (const char* c = text; *c; c++) {
    const unsigned char u = static_cast<unsigned char>(*c);
    std::fputc(u == ' ' ? '_' : (u > ' ' && u < 127 ? u : '?'), f);
  }
}

}  // namespace

void trace_replays_tick(int count, int page, const char* first) {
  std::FILE* f = trace.file;
  if (!f) return;
  std::fprintf(f, "t=%u screen=replays paused=%d arena=%d count=%d page=%d", game.game_ticks, main_is_paused(),
               static_cast<int>(arena_field(ArenaField::arena)), count, page);
  word_field(f, "first", first);
  cursor_field(f, 0);
  cursor_field(f, 1);
  // Written as a constant 0, unlike the menu line, which reports remap_capturing().
  std::fputs(" capture=0 end\n", f);
  std::fflush(f);
}

void trace_replay_tick(const ReplayTraceLine& line) {
  std::FILE* f = trace.file;
  if (!f) return;
  std::fprintf(f, "t=%u screen=replay state=%s tick=%u ticks=%u paused=%d speed=%s verified=%d starred=%d keys=%u",
               game.game_ticks, line.state, line.tick, line.ticks, line.paused, line.speed, line.verified,
               line.starred, line.keys);
  word_field(f, "file", line.file);
  cursor_field(f, 0);
  cursor_field(f, 1);
  std::fputs(" end\n", f);
  std::fflush(f);
}

void trace_online_tick(const OnlineTraceLine& line) {
  std::FILE* f = trace.file;
  if (!f) return;
  std::fprintf(f,
               "t=%u screen=%s phase=%s side=%d port=%u tick=%u final=%u finished=%d winner=%d rb=%d rbmax=%d "
               "rollbacks=%u stalls=%u waits=%u lost=%u rtt=%u",
               game.game_ticks, line.screen, line.phase, line.side, line.port, line.tick, line.final_ticks,
               line.finished, line.winner, line.rollback_now, line.rollback_max, line.rollbacks, line.stalls,
               line.waits, line.lost, line.rtt_ms);
  // Empty messages and file names print as "-" through word_field.
  word_field(f, "msg", line.message);
  word_field(f, "replay", line.replay);
  cursor_field(f, 0);
  cursor_field(f, 1);
  std::fputs(" end\n", f);
  std::fflush(f);
}

void trace_close() {
  if (trace.file) std::fclose(trace.file);
  // Cleared after closing so that writers stop and trace_open_from_env can open a file again.
  trace.file = nullptr;
}
