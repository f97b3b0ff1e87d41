// The ONLINE page (HOST, JOIN), the host's waiting page and the page with
// the session's last word. Each runs the menus' arena behind it while no
// match is under way.
#include <cstdio>
#include <cstring>

#include "game/app/cursors.h"
#include "game/app/match_screen.h"
#include "game/app/menu_buttons.h"
#include "game/app/menus.h"
#include "game/app/settings.h"
#include "game/app/shell.h"
#include "game/match/game.h"
#include "game/match/game_state.h"
#include "game/net/net_limits.h"
#include "game/online/online.h"
#include "game/online/online_internal.h"
#include "qor/core/qor.h"
#include "qor/input/input.h"
#include "qor/platform/wrapper.h"

namespace {

constexpr float HALF_WIDTH = 0.5f;       // small print: letters at half width
constexpr int HOST_ADDRESSES_SHOWN = 4;  // this machine's addresses listed on the host page
constexpr int END_LOCK_TICKS = 60;       // the last word's page ignores the cursors this long
constexpr int TEXT_LINE_MAX = 200;            // bytes of a page's line

// --- ONLINE --------------------------------------------------------------------

void menu_enter();
void menu_update();
StateDef menu_state = {menu_enter, menu_update, menu_common_render, nullptr};

void menu_enter() {
  qor_set_quit_key(0);  // Escape goes back
  menu_common_page_setup("ONLINE", nullptr, main_menu_state());
  button_set_layout(3, 6);
  main_buttons_action_colour();
  Button* host = button(1, 1, 0, "HOST");
  if (host) host->target = online_host_state();
  Button* join = button(1, 3, 0, "JOIN");
  if (join) join->target = online_join_state();
  main_buttons_default_colour();
  button_set_layout(1, 6);
  if (Button* b = menu_button_label(0, 2, "wait here for a player on another machine")) b->font_scale_x *= HALF_WIDTH;
  if (Button* b = menu_button_label(0, 4, "play in the match another machine hosts")) b->font_scale_x *= HALF_WIDTH;
  main_cursors_reset_to(host);
}

void menu_update() {
  if (menu_common_update(main_menu_state(), K_ESC)) online_trace("online_menu");
}

// --- HOST: waiting for a player --------------------------------------------------

void host_enter();
void host_update();
void host_leave();
StateDef host_state = {host_enter, host_update, menu_common_render, host_leave};

struct HostPage {
  uint16_t port = NET_DEFAULT_PORT;  // asked for (0: a free one)
  bool handing_over = false;         // the match started: the session goes on in the match screen
  bool closed = false;               // the session failed and was closed; its sentence stays shown
  int addresses = 0;
  char address[HOST_ADDRESSES_SHOWN][WRAPPER_ADDRESS_TEXT] = {};
  char port_line[TEXT_LINE_MAX] = {};
  char address_line[TEXT_LINE_MAX] = {};
  char message[TEXT_LINE_MAX] = {};
};
HostPage host;

void host_layout() {
  main_buttons_start();
  menu_button_title("HOST");
  Button* cancel = menu_button_nav("CANCEL", 0, online_menu_state());
  menu_bottom_box();
  button_set_layout(1, 6);
  const uint16_t port = net_session_port() != 0 ? net_session_port() : host.port;
  std::snprintf(host.port_line, sizeof host.port_line, "PORT %u (UDP)", port);
  menu_button_label(0, 0, host.port_line);
  int n = 0;
  host.address_line[0] = '\0';
  for (int i = 0; i < host.addresses; i++) {
    n += std::snprintf(host.address_line + n, sizeof host.address_line - static_cast<std::size_t>(n), "%s%s:%u",
                       i ? "  " : "", host.address[i], port);
    if (n >= static_cast<int>(sizeof host.address_line)) break;
  }
  if (host.addresses == 0) {
    std::snprintf(host.address_line, sizeof host.address_line,
                  "this machine's address is in its network settings");
  }
  if (Button* b = menu_button_label(0, 1, "the other player joins")) b->font_scale_x *= HALF_WIDTH;
  if (Button* b = button_ex(0, 2, 0, host.address_line, main_btn_wrap)) {
    b->disabled = 1;
    b->font_scale_x *= HALF_WIDTH;
  }
  if (Button* b = button_ex(0, 3.5f, 0, host.message, main_btn_wrap)) {
    b->disabled = 1;
    b->font_scale_x *= HALF_WIDTH;
    if (host.closed) b->dis_bg = ONLINE_WARNING_BG;
  }
  main_cursors_reset_to(cancel);
}

void host_enter() {
  qor_set_quit_key(0);  // Escape cancels
  host.handing_over = false;
  host.closed = false;
  online_close_now();  // whatever an earlier session left open
  // The match is this machine's rules: its arena, its side and colours
  // (the guest's are put in for fighter 2), a fresh seed.
  if (!net_session_host(nullptr, host.port, main_match_rules(), settings_net_delay(), online_hooks())) {
    online_finish(OnlineClose::now);
    host.closed = true;
  }
  std::snprintf(host.message, sizeof host.message, "%s", net_session_message());
  host.addresses = wrapper_local_addresses(host.address, HOST_ADDRESSES_SHOWN);
  host_layout();
}

void host_update() {
  if (!menu_common_update(online_menu_state(), K_ESC)) return;
  if (!host.closed) {
    online_frame(0);
    if (net_session_phase() == NetPhase::playing) {
      host.handing_over = true;
      state_switch(online_match_state());
      return;
    }
    if (online_ended()) {
      online_finish(OnlineClose::later);
      host.closed = true;
      std::snprintf(host.message, sizeof host.message, "%s", net_session_message());
      host_layout();
    } else {
      std::snprintf(host.message, sizeof host.message, "%s", net_session_message());
    }
  } else {
    online_linger();
  }
  online_trace("online_host");
}

void host_leave() {
  if (!host.handing_over && !host.closed) online_leave();
  if (host.closed) online_close_now();
}

// --- The last word ----------------------------------------------------------------

void end_enter();
void end_update();
void end_leave();
StateDef end_state = {end_enter, end_update, menu_common_render, end_leave};

struct EndPage {
  int lock = 0;  // ticks the cursors stay locked
  char message[TEXT_LINE_MAX] = {};
  char result[TEXT_LINE_MAX] = {};
  char replay[TEXT_LINE_MAX] = {};
};
EndPage end;

void end_enter() {
  qor_set_quit_key(0);  // Escape leads to the main menu
  std::snprintf(end.message, sizeof end.message, "%s", net_session_message());
  end.result[0] = '\0';
  if (net_session_finished()) {
    const int winner = game.stats.winner;
    if (winner < 0) {
      std::snprintf(end.result, sizeof end.result, "NOBODY WON");
    } else {
      std::snprintf(end.result, sizeof end.result, "%s (PLAYR %d)",
                    winner == net_session_local_side() ? "YOU WON" : "YOUR OPPONENT WON", winner + 1);
    }
  }
  const char* name = online_replay_name();
  std::snprintf(end.replay, sizeof end.replay, name[0] ? "the replay is kept as %s" : "", name);
  main_buttons_start();
  menu_button_title("ONLINE");
  Button* ok = menu_button_nav("OK", 0, main_menu_state());
  menu_bottom_box();
  button_set_layout(1, 5);
  if (Button* b = button_ex(0, 0.5f, 0, end.message, main_btn_wrap)) {
    b->disabled = 1;
    if (net_session_phase() == NetPhase::failed) b->dis_bg = ONLINE_WARNING_BG;
  }
  if (end.result[0]) menu_button_label(0, 2, end.result);
  if (end.replay[0]) {
    if (Button* b = menu_button_label(0, 3, end.replay)) b->font_scale_x *= HALF_WIDTH;
  }
  main_cursors_reset_to(ok);
  // A player pressing on in the fight must not dismiss the page unread.
  end.lock = END_LOCK_TICKS;
}

void end_update() {
  if (end.lock > 0) {
    end.lock--;
    main_cursors_disable(1);
    if (end.lock == 0) main_cursors_disable(0);
  }
  online_linger();
  if (menu_common_update(main_menu_state(), K_ESC)) online_trace("online_end");
}

void end_leave() { online_close_now(); }

}  // namespace

StateDef* online_menu_state() { return &menu_state; }
StateDef* online_host_state() { return &host_state; }
StateDef* online_end_state() { return &end_state; }

void online_host_prepare(uint16_t port) { host.port = port; }
