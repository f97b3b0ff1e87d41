// The online match screen and what every online page shares: the session's
// frame, the recording of its match, its end, the pause page over the
// match (which cannot stop it) and the F3 network panel.
//
// Each tick the local fighter's byte is read from the key mapping: either
// player's keys or pad drive this machine's fighter (both held bytes ORed,
// a press held since play resumed kept out until it is let go, as on the
// match screen), and nothing while the computer plays this side. The
// session plays the match at once on it (net_session.h); the sounds of
// every tick played are taken after it (a tick played again is heard only
// for what it adds), and the ticks that became final are recorded.
//
// Keys: Escape, the pause button or a player's menu key open the pause
// page (the match goes on behind it, this side sending nothing); Ctrl+Q
// leaves; F3 shows the network panel. F5 (a new match) does nothing
// online: the match is the two machines'. F9 and F10 (slow motion, pause)
// do not stop it either.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "game/app/commands.h"
#include "game/app/cursors.h"
#include "game/app/layout.h"
#include "game/app/match_screen.h"
#include "game/app/menu_buttons.h"
#include "game/app/menus.h"
#include "game/app/online_link.h"
#include "game/app/command_line.h"
#include "game/app/shell.h"
#include "game/app/trace.h"
#include "game/audio/match_sounds.h"
#include "game/audio/music.h"
#include "game/fighters/command_bits.h"
#include "game/match/game.h"
#include "game/match/game_state.h"
#include "game/match/match_hash.h"
#include "game/net/net_transport.h"
#include "game/online/online.h"
#include "game/online/online_internal.h"
#include "game/render/gfx.h"
#include "game/render/scene.h"
#include "game/render/text.h"
#include "game/replay/replay_file.h"
#include "game/replay/replay_library.h"
#include "game/replay/replay_record.h"
#include "qor/core/qor.h"
#include "qor/gfx/sprite.h"
#include "qor/gfx/sprite_batch.h"
#include "qor/gfx/turtle.h"
#include "qor/input/input.h"
#include "qor/platform/wrapper.h"
#include "qor/ui/buttons.h"

namespace {

constexpr char PAUSE_GLYPH[] = "\x8f";
// Presses that a held key could make again after the pause page closes.
constexpr uint8_t PRESS_BITS = CMD_ATTACK | CMD_JUMP;
constexpr int FINALS_AT_ONCE = 64;       // final ticks taken at once when a failed match is closed
constexpr int RATE_FRAMES = 60;          // the panel's bytes per second are counted over this many ticks
constexpr int PANEL_LINES = 4;
constexpr int PANEL_LINE_MAX = 48;
constexpr float PANEL_TEXT_SCALE = 0.5f; // of the UI scale
constexpr float PANEL_MARGIN = 4.0f;     // view pixels from the screen's corner
constexpr float PANEL_ALPHA = 0.6f;      // the box behind the figures
constexpr double LINGER_STEP_SECONDS = 0.002;  // between two looks at a connection being closed

void enter();
void update();
void render();
StateDef state = {enter, update, render, nullptr};

struct Online {
  bool recording = false;       // this session's match is being recorded
  bool begun = false;           // the match screen has been entered for this session's match
  bool owning = false;          // the match is owned by this screen (match_owner)
  // Press bits held when play resumed: kept from the match until let go.
  uint8_t held_at_resume[2] = {0, 0};
  bool resumed = false;
  bool panel = false;           // F3: the network panel shown
  // The panel's bytes per second, counted over RATE_FRAMES ticks.
  uint64_t counted_sent = 0, counted_received = 0;
  uint32_t rate_sent = 0, rate_received = 0;
  int rate_frames = 0;
  char lines[PANEL_LINES][PANEL_LINE_MAX] = {};
  char replay_name[REPLAY_NAME_MAX] = {};  // the file the last match was saved to ("" none)
  bool closing = false;         // the session ended; its connection is being closed politely
  double closing_since = 0.0;   // seconds (platform clock)
};
Online online;

// --- The session -------------------------------------------------------------

void start_recording() {
  if (online.recording) return;
  online.recording = true;
  online.replay_name[0] = '\0';
  // Both machines record the same final ticks under the same header: the
  // host's rules and its start time.
  replay_record_begin(net_session_rules(), REPLAY_ONLINE);
  replay_record_set_time(net_session_started_at());
}

void after_tick(uint32_t, bool, void*) { match_sounds_after_tick(); }

void on_final(const FinalTick& f, void*) {
  start_recording();
  replay_record_tick(f.cmds[0], f.cmds[1]);
}

// A session that failed leaves the match where it stood (maybe past its
// last final tick, with final ticks not yet taken). The ticks that are
// final are the two machines' alike: they are recorded too, and the match
// is put back to the last of them, so the replay ends in the state this
// machine computed for them (for telling which side went out of step).
uint64_t close_failed_match() {
  FinalTick f[FINALS_AT_ONCE];
  int n;
  while ((n = rollback_take_final(f, FINALS_AT_ONCE)) > 0) {
    for (int i = 0; i < n; i++) replay_record_tick(f[i].cmds[0], f[i].cmds[1]);
  }
  rollback_rewind_to_final();
  return game_state_hash();
}

void write_replay() {
  online.replay_name[0] = '\0';
  if (!online.recording) return;
  online.recording = false;
  // Over, or the opponent left: the session stands at the end both
  // machines keep, hashed (the recording may have run a few ticks past it).
  uint64_t hash;
  if (net_session_phase() == NetPhase::failed && !net_session_ended_where_the_peer_left()) {
    hash = close_failed_match();
  } else {
    replay_record_cut(net_session_final_ticks());
    hash = net_session_final_hash();
  }
  const bool finished = net_session_finished();
  const int written = replay_record_end_hash(finished, finished ? game.stats.winner : -1, hash);
  std::snprintf(online.replay_name, sizeof online.replay_name, "%s", written == 1 ? replay_record_last_name() : "");
}

// The owner's hooks while an online match is played.
void behind_page();
void quit_from_page();
void broken_by_fault();
const MatchOwner OWNER = {&state, behind_page, quit_from_page, broken_by_fault};

void own_match(bool on) {
  online.owning = on;
  match_owner_set(on ? &OWNER : nullptr);
}

// The session has ended while a page over the match or the match was shown.
void show_last_word() {
  online_finish(OnlineClose::later);  // the last word's page sees the connection closed
  state_switch(online_end_state());
}

void behind_page() {
  online_frame(0);  // nothing is pressed on this side meanwhile
  game_music_inputs();
  if (online_ended()) show_last_word();
}

void quit_from_page() { online_leave(); }

void broken_by_fault() {
  // The state is not to be trusted: the other side is told, nothing kept.
  net_session_leave();
  replay_record_abandon();
  online.recording = false;
  online.begun = false;
  own_match(false);
  online_close_now();
}

// --- The screen --------------------------------------------------------------

// This machine's byte: both players' held bytes. The menu command wakes the
// cursors and clicks the pause button under them.
uint8_t read_local() {
  uint8_t local = 0;
  for (int i = 0; i < 2; i++) {
    const uint8_t c = main_player_poll_cmds(i, CMD_POLL_HELD);
    if (online.resumed) online.held_at_resume[i] = c & PRESS_BITS;
    online.held_at_resume[i] &= c;
    if (c & CMD_MENU) {
      main_cursors_disable(0);
      main_cursor_navigate(i, CMD_ATTACK);
    }
    local |= static_cast<uint8_t>(c & ~online.held_at_resume[i]);
  }
  online.resumed = false;
  const int side = net_session_local_side();
  if (net_session_rules().side[static_cast<std::size_t>(side)] != SideControl::human) return 0;  // the computer plays it
  return local & REPLAY_COMMAND_MASK;
}

void count_rates() {
  if (++online.rate_frames < RATE_FRAMES) return;
  const NetPanel p = net_session_panel();
  online.rate_sent = static_cast<uint32_t>(p.wire_bytes_sent - online.counted_sent);
  online.rate_received = static_cast<uint32_t>(p.wire_bytes_received - online.counted_received);
  online.counted_sent = p.wire_bytes_sent;
  online.counted_received = p.wire_bytes_received;
  online.rate_frames = 0;
}

void enter() {
  qor_set_quit_key(0);  // Escape opens the pause page
  if (online.begun) {
    online.resumed = true;  // back from the pause page
  } else {
    online.begun = true;
    online.rate_frames = 0;
    online.counted_sent = online.counted_received = 0;
    online.rate_sent = online.rate_received = 0;
    main_set_pointer_activity(0);
    own_match(true);
  }
  match_screen_layout();
}

void update() {
  if (main_update_with_buttons(3)) match_screen_layout();
  if (state_current() != &state) {  // the pause button was clicked
    behind_page();
    return;
  }
  if (keydown(K_ESC)) {
    state_switch(paused_options_state());
    behind_page();
    return;
  }
  if (keyctrl() && keydown(K_Q)) {
    online_leave();
    state_switch(main_menu_state());
    return;
  }
  if (keydown(K_F3)) online.panel = !online.panel;
  main_cursors_disable(1);  // the cursors sleep during play; a held menu command wakes them
  const uint8_t local = read_local();
  if (state_current() != &state) {  // the menu command clicked the pause button
    behind_page();
    return;
  }
  online_frame(local);
  game_music_inputs();
  count_rates();
  if (online_ended()) {
    show_last_word();
    return;
  }
  online_trace("online");
  if (main_pointer_activity() > 0) main_set_pointer_activity(main_pointer_activity() - 1);
}

// --- The F3 panel ------------------------------------------------------------

void panel_text() {
  const NetPanel p = net_session_panel();
  std::snprintf(online.lines[0], PANEL_LINE_MAX, "RTT %u MS  DELAY %d", p.rtt_ms, p.delay);
  std::snprintf(online.lines[1], PANEL_LINE_MAX, "ROLLBACK %d  MAX %d", p.rollback_now, p.rollback_max);
  std::snprintf(online.lines[2], PANEL_LINE_MAX, "STALLS %u  LOST %u", p.stalls, p.inputs_lost);
  std::snprintf(online.lines[3], PANEL_LINE_MAX, "BYTES/S UP %u DOWN %u", online.rate_sent, online.rate_received);
}

void draw_panel() {
  panel_text();
  const Sprite* box = sprite_get(glyphs_id + MENU_BACKING_SPRITE);
  const float scale = global_scale * PANEL_TEXT_SCALE;  // display pixels per glyph pixel
  const float line_h = 10.0f * scale;
  const Turtle saved = turtle_save();
  turtle_set_angle(0);
  turtle_set_scale(scale);
  float widest = 0.0f;
  for (const char* line : online.lines) widest = std::max(widest, glyphs_w(&font8x8, line));
  const float w = widest + line_h;
  const float h = line_h * (static_cast<float>(PANEL_LINES) + 0.5f);
  const float x = PANEL_MARGIN * global_scale;  // the bottom left corner: the leader's arrow and the scores are at the top
  const float y = static_cast<float>(wrapper_display_h()) - PANEL_MARGIN * global_scale - h;
  if (box->w > 0 && box->h > 0) {
    turtle_set_pos_unscaled(x + w * 0.5f, y + h * 0.5f);
    turtle_set_scalex(w / box->w);
    turtle_set_scaley(h / box->h);
    turtle_set_rgba(0, 0, 0, PANEL_ALPHA);
    sprite_batch_plot(box, 0, SPRITE_BATCH_NORMAL);
  }
  turtle_set_scale(scale);
  turtle_set_rgba(1, 1, 1, 1);
  for (int i = 0; i < PANEL_LINES; i++) {
    turtle_set_pos_unscaled(x + line_h * 0.5f, y + line_h * (static_cast<float>(i) + 0.75f));
    plot_text(online.lines[i], GLYPHS_ALIGN_LEFT);
  }
  turtle_restore(saved);
}

void render() {
  game_render_begin();
  game_render();
  if (online.panel) {
    main_sprite_batches_draw();
    draw_panel();
  }
  main_draw();
}

// --- The program's link --------------------------------------------------------

StateDef* start_from_command_line(const CommandLine& cl) {
  game_pick_random_tune();  // as the main menu would have
  if (cl.join) {
    online_join_prepare(cl.join, true);
    return online_join_state();
  }
  online_host_prepare(static_cast<uint16_t>(cl.host_port));
  return online_host_state();
}

void exit_program() {
  if (net_session_phase() != NetPhase::idle || online.recording || online.closing) online_leave();
}

}  // namespace

// --- Shared by the online pages ----------------------------------------------------

NetSessionHooks online_hooks() {
  NetSessionHooks hooks;
  hooks.after_tick = after_tick;
  hooks.on_final = on_final;
  return hooks;
}

void online_frame(uint8_t local) {
  net_session_frame(local);
  if (net_session_phase() == NetPhase::playing) start_recording();
}

bool online_ended() { return net_session_phase() == NetPhase::over || net_session_phase() == NetPhase::failed; }

void online_finish(OnlineClose how) {
  write_replay();
  online.begun = false;
  if (online.owning) own_match(false);
  match_sounds_stop_hum();
  // The connection ends politely: what was sent (a goodbye, "out of step")
  // is acknowledged before the disconnect goes. Closing the transport at
  // once instead would let a disconnect overtake a goodbye the other side
  // has received but not read yet, and it would see its opponent vanish.
  for (int e = 0; e < NET_MAX_ENDPOINTS; e++) {
    if (const NetPeer peer = net_peer_of(e)) net_disconnect(peer);
  }
  online.closing = true;
  online.closing_since = wrapper_get_seconds();
  switch (how) {
    case OnlineClose::later: break;
    case OnlineClose::now: {
      // The audio plays on while this waits (for a round trip, mostly).
      const int held = wrapper_audio_unlock();
      while (online.closing) {
        online_linger();
        if (online.closing) wrapper_delay(LINGER_STEP_SECONDS);
      }
      if (held) wrapper_audio_lock();
      break;
    }
  }
}

void online_linger() {
  if (!online.closing) return;
  net_session_frame(0);  // the transport's events: the disconnects confirmed
  bool connected = false;
  for (int e = 0; e < NET_MAX_ENDPOINTS; e++) connected = connected || net_peer_of(e) != 0;
  const bool late = wrapper_get_seconds() - online.closing_since > NET_DISCONNECT_MS / 1000.0;
  if (connected && !late) return;
  online_close_now();
}

void online_close_now() {
  online.closing = false;
  net_session_close();
  net_exit();
}

void online_leave() {
  switch (net_session_phase()) {
    case NetPhase::waiting:
    case NetPhase::connecting:
    case NetPhase::playing:
    case NetPhase::finishing: net_session_leave(); break;
    case NetPhase::idle:
    case NetPhase::over:
    case NetPhase::failed: break;
  }
  online_finish(OnlineClose::now);
}

const char* online_phase_name(NetPhase phase) {
  switch (phase) {
    case NetPhase::idle: return "idle";
    case NetPhase::waiting: return "waiting";
    case NetPhase::connecting: return "connecting";
    case NetPhase::playing: return "playing";
    case NetPhase::finishing: return "finishing";
    case NetPhase::over: return "over";
    case NetPhase::failed: return "failed";
  }
  return "?";
}

void online_trace(const char* screen, const char* message) {
  const NetPhase phase = net_session_phase();
  const bool match = phase == NetPhase::playing || phase == NetPhase::finishing || phase == NetPhase::over ||
                     (phase == NetPhase::failed && game.game_started);
  const NetPanel p = net_session_panel();
  const bool finished = net_session_finished() && phase != NetPhase::playing;
  OnlineTraceLine line{};
  line.screen = screen;
  line.phase = online_phase_name(phase);
  line.side = match ? net_session_local_side() : -1;
  line.port = net_session_port();
  line.tick = match ? rollback_tick() : 0;
  line.final_ticks = net_session_final_ticks();
  line.finished = finished ? 1 : 0;
  line.winner = finished ? game.stats.winner : -1;
  line.rollback_now = p.rollback_now;
  line.rollback_max = p.rollback_max;
  line.rollbacks = p.rollbacks;
  line.stalls = p.stalls;
  line.waits = p.waits;
  line.lost = p.inputs_lost;
  line.rtt_ms = p.rtt_ms;
  line.message = message ? message : net_session_message();
  line.replay = online.replay_name;
  trace_online_tick(line);
}

StateDef* online_match_state() { return &state; }

const char* online_replay_name() { return online.replay_name; }

void online_install() {
  OnlineLink link;
  link.menu = online_menu_state();
  link.start = start_from_command_line;
  link.exit = exit_program;
  online_link_set(link);
}
