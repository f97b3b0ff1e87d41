// Online play's own pieces that need no second machine: the remembered
// host addresses (a file anyone may edit), the join page's field with
// keys, clipboard and pads, and the stored input delay with its chooser.
// Two machines playing is tests/net/peers.sh (headless) and
// tests/e2e/online.sh (the game).
#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <string>
#include <vector>

#include "game/net/net_transport.h"
#include "game/online/online.h"
#include "game/online/online_addresses.h"
#include "qor/files/file.h"
#include "tests/game/menu_fixture.h"

namespace {

std::vector<std::string> listed(const OnlineAddresses& a) {
  std::vector<std::string> out;
  for (int i = 0; i < a.count; i++) out.emplace_back(a.text[i]);
  return out;
}

void write_file(const std::string& bytes) {
  std::ofstream out(file_save_path(ONLINE_ADDRESSES_FILE), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string read_file() {
  std::ifstream in(file_save_path(ONLINE_ADDRESSES_FILE), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// What the file says against what is taken from it.
TEST(OnlineAddresses, OnlyWholeShortAddressesAreTaken) {
  const std::string long_host(ONLINE_ADDRESS_MAX + 1, 'a');
  struct Case {
    std::string bytes;
    bool complete;
    std::vector<std::string> taken;
  };
  const Case cases[] = {
      {"", true, {}},
      {"127.0.0.20\n", true, {"127.0.0.20"}},
      {"host.example:4000\r\n127.0.0.11:25700\n", true, {"host.example:4000", "127.0.0.11:25700"}},
      {"a\nb\nc\nd\ne\nf\n", true, {"a", "b", "c", "d", "e"}},  // five at most
      {"a\na\nb\n", true, {"a", "b"}},                        // each once
      {"\n\n  \nok\n", true, {"ok"}},                         // empty and blank lines
      {"with space\n127.0.0.1:0\n127.0.0.999\n[::1]:80\nx:65536\nok:1\n", true, {"ok:1"}},
      {long_host + "\nshort\n", true, {"short"}},             // too long for the field
      {std::string("bin\0ary\nt\x01x\nok\n", 15), true, {"ok"}},
      {"\xff\xfe" "caf\xc3\xa9\nok\n", true, {"ok"}},          // not printable ASCII
      {"last-line", true, {"last-line"}},                     // the file ended there
      {"first\nlast-li", false, {"first"}},                   // cut off: not a whole line
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    OnlineAddresses a;
    a.count = 3;  // stale contents never survive
    online_addresses_parse(c.bytes.data(), c.bytes.size(), c.complete, &a);
    EXPECT_EQ(listed(a), c.taken);
  }
  OnlineAddresses none;
  online_addresses_parse(nullptr, 10, true, &none);
  EXPECT_EQ(none.count, 0);
}

TEST(OnlineAddresses, RememberedNewestFirstAndKeptInTheSaveFolder) {
  ScratchDir dir;
  dir.use_xdg();
  OnlineAddresses a;
  online_addresses_load(&a);
  EXPECT_EQ(a.count, 0) << "no file yet";
  for (const char* host : {"h1", "h2", "h3", "h4", "h5", "h6", "h3"}) EXPECT_TRUE(online_addresses_remember(&a, host));
  EXPECT_EQ(listed(a), (std::vector<std::string>{"h3", "h6", "h5", "h4", "h2"}));
  EXPECT_FALSE(online_addresses_remember(&a, "not an address"));
  EXPECT_FALSE(online_addresses_remember(&a, ""));
  EXPECT_EQ(a.count, ONLINE_ADDRESSES_KEPT) << "a refused address changes nothing";
  ASSERT_EQ(online_addresses_save(a), 1);
  EXPECT_EQ(read_file(), "h3\nh6\nh5\nh4\nh2\n");
  OnlineAddresses back;
  online_addresses_load(&back);
  EXPECT_EQ(listed(back), listed(a));

  // A file far larger than five addresses: only its first bytes are read,
  // and the line cut there is not taken.
  std::string big = "first\n" + std::string(ONLINE_ADDRESSES_FILE_MAX, 'x') + "\nlater\n";
  write_file(big);
  online_addresses_load(&back);
  EXPECT_EQ(listed(back), (std::vector<std::string>{"first"}));
}

// The join page over the headless game. Keys type into the field as the
// platform delivers them: a key press (with the characters the platform
// gives keys: Backspace 8, Delete 127) and the typed character.
class JoinPage : public MenuFixture {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    online_join_prepare(nullptr, false);
  }
  void TearDown() override {
    state_switch(main_menu_state());
    MenuFixture::TearDown();
  }
  static void type(const char* text) {
    for (const char* c = text; *c; c++) event(INPUT_PRESS, K_NONE, *c);
    tick();
  }
  static void key(int code, int character = 0) {
    event(INPUT_PRESS, code, character);
    event(INPUT_RELEASE, code);
    tick();
  }
  static std::string field() { return online_join_field(); }
  static bool shows(const char* text) { return find(text) != nullptr; }
};

TEST_F(JoinPage, TypedRubbedOutPastedAndCheckedWhenJoining) {
  OnlineAddresses kept;
  online_addresses_remember(&kept, "127.0.0.12");
  online_addresses_remember(&kept, "127.0.0.11:4000");
  online_addresses_save(kept);
  state_switch(online_join_state());
  const char* joined_from = under_cursor(0);
  EXPECT_STREQ(joined_from, "JOIN");

  // Player 1's keys type (w a s d), and move no cursor meanwhile.
  for (int k : {K_W, K_A, K_S, K_D}) hold(k);
  type("wasd");
  for (int k : {K_W, K_A, K_S, K_D}) release(k);
  tick();
  EXPECT_EQ(field(), "wasd");
  EXPECT_STREQ(under_cursor(0), "JOIN");
  key(K_BS, 8);
  EXPECT_EQ(field(), "was");
  key(K_DEL, 127);
  EXPECT_EQ(field(), "");
  type("bad..host");
  key(K_ENTER, 13);
  EXPECT_TRUE(shows(net_address_error_text(NetAddressError::bad_host)));
  EXPECT_EQ(field(), "bad..host") << "a refused address stays to be put right";

  // The clipboard's first line, blanks around it dropped.
  wrapper_set_clipboard_text("  127.0.0.9:31000 \nsecond line");
  hold(K_LCTRL);
  key(K_V);
  release(K_LCTRL);
  tick();
  EXPECT_EQ(field(), "127.0.0.9:31000") << "the v of Ctrl+V is not typed";
  type("0");  // port 310000
  key(K_KP_ENTER);
  EXPECT_TRUE(shows(net_address_error_text(NetAddressError::bad_port)));

  // Up and Down step through the kept addresses, newest first.
  key(K_DOWN);
  EXPECT_EQ(field(), "127.0.0.11:4000");
  key(K_DOWN);
  EXPECT_EQ(field(), "127.0.0.12");
  key(K_DOWN);
  EXPECT_EQ(field(), "");
  key(K_UP);
  EXPECT_EQ(field(), "127.0.0.12");

  // The field holds an address's longest text.
  type(std::string(2 * ONLINE_ADDRESS_MAX, 'x').c_str());
  EXPECT_EQ(field().size(), static_cast<size_t>(ONLINE_ADDRESS_MAX));
  key(K_ESC);
  EXPECT_EQ(state_current(), online_menu_state());
}

TEST_F(JoinPage, APadPicksAKeptAddressAndTheMousePastes) {
  OnlineAddresses kept;
  online_addresses_remember(&kept, "127.0.0.13");
  online_addresses_save(kept);
  state_switch(online_join_state());
  // The D-pad of player 1's pad up from JOIN reaches the kept address
  // (the field is no button); the pad's attack button picks it.
  JoyState* pad = input_joy(0);
  for (int i = 0; i < 8 && std::string(under_cursor(0)) != "127.0.0.13"; i++) {
    pad->hats[0].y = -1;
    tick();
    pad->hats[0].y = 0;
    tick();
  }
  ASSERT_STREQ(under_cursor(0), "127.0.0.13");
  pad->button_count = 8;
  pad->buttons[2] = INPUT_WENT_DOWN | INPUT_HELD;  // X: attack
  tick();
  pad->buttons[2] = 0;
  tick();
  EXPECT_EQ(field(), "127.0.0.13");

  wrapper_set_clipboard_text("127.0.0.14");
  mouse_click(find("PASTE"));
  EXPECT_EQ(field(), "127.0.0.14");
  mouse_click(find("CANCEL"));
  EXPECT_EQ(state_current(), online_menu_state());
}

TEST(OnlineDelay, AStoredValueOutOfRangeReadsAsTheDefault) {
  settings_set_defaults();
  EXPECT_EQ(settings_net_delay(), 2);
  const struct {
    int32_t stored, read;
  } cases[] = {{1, 0}, {2, 1}, {5, 4}, {0, 2} /* an older file: never chosen */,
               {6, 2}, {-1, 2}, {102, 2}, {INT_MIN, 2}, {INT_MAX, 2}};
  for (const auto& c : cases) {
    settings[SET_NET_DELAY] = c.stored;
    EXPECT_EQ(settings_net_delay(), c.read) << c.stored;
  }
  settings_set_defaults();
}

TEST_F(MenuFixture, OnlineDelayChooserStepsThroughItsChoices) {
  settings[SET_NET_DELAY] = 99;  // a damaged file: stepped from the default
  state_switch(options_state());
  Button* b = find("Online delay");
  ASSERT_NE(b, nullptr);
  std::vector<int> seen;
  for (int i = 0; i < 4; i++) {
    mouse_click(b);
    seen.push_back(settings_net_delay());
  }
  EXPECT_EQ(seen, (std::vector<int>{3, 4, 0, 1}));
  mouse_click(b->x, b->y, 2);  // the right button steps back
  EXPECT_EQ(settings_net_delay(), 0);
  EXPECT_EQ(settings[SET_NET_DELAY], 1) << "stored as the delay + 1";
}

}  // namespace
