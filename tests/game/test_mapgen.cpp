// The map builder: strip layout and mirroring, the character table, walls,
// floors and ceilings, waterfall caps, the multi-cell pieces and bricks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/world/arena_rules.h"
#include "game/world/map.h"
#include "game/world/mapgen.h"
#include "game/world/tiledef.h"
#include "qor/util/rnd.h"
#include "qor/util/sine.h"

namespace {

int pattern_at(int slot, int d, int k) { return ((slot * 1485 + d * 61 + k * 45) ^ 0x3039) & 0xff; }

// True when a decal, picture or tentacle placed below may have written over
// the cell at source row d, column k (they reach three rows up and one
// column to each side).
bool under_a_piece(const char* text, int d, int k) {
  for (int r = d + 1; r <= d + 3 && r < MAPGEN_ROOM_H; r++) {
    for (int c = k - 1; c <= k + 1; c++) {
      if (c < 0 || c >= MAPGEN_ROOM_W) continue;
      if (std::strchr("GLNYTts", text[r * MAPGEN_ROOM_W + c])) return true;
    }
  }
  return false;
}

// A room text under construction: blank, with characters put at (row, column).
struct RoomText {
  std::string text = std::string(MAPGEN_ROOM_CELLS, ' ');
  RoomText& put(int d, int k, char c) {
    text[static_cast<std::size_t>(d * MAPGEN_ROOM_W + k)] = c;
    return *this;
  }
  RoomText& column(int k, int d0, int d1, char c) {
    for (int d = d0; d <= d1; d++) put(d, k, c);
    return *this;
  }
};

class MapBuilder : public ::testing::Test {
 protected:
  void SetUp() override {
    init_sine_table();
    tiledef_init();
    rnd_seed(99);
    mapgen = MapgenState{};
  }

  // An empty map of `slots` room slots for hand-made rooms (N = `rooms`
  // templates taken from `texts`).
  void start_strip(int slots, std::initializer_list<const RoomText*> texts) {
    mapdef_start();
    for (const RoomText* t : texts) roomdef(t->text.c_str());
    mapgen.map_w = slots * MAPGEN_ROOM_W;
    ASSERT_EQ(map_init(mapgen.map_w, MAPGEN_ROOM_H), 1);
    map_set_tile_base(0, 16, 16);
    map_clear_to(TILE_EMPTY);
  }

  void build(int arena) {
    arena_set_field(ArenaField::arena, arena);
    ASSERT_EQ(mapgen_build_map(), 1);
  }

  static const TileCell& at(int j, int d) {
    const TileCell* cell = map_tile(j, d);
    EXPECT_NE(cell, nullptr) << j << "," << d;
    static const TileCell none{};
    return cell ? *cell : none;
  }
};

TEST_F(MapBuilder, StripSizes) {
  const struct {
    int arena, slots;
  } cases[] = {{0, 11}, {1, 7}, {2, 9}, {3, 11}, {4, 1}};
  for (const auto& c : cases) {
    build(c.arena);
    EXPECT_EQ(game_room_count(), c.slots) << c.arena;
    EXPECT_EQ(map_tiles_w(), c.slots * 33) << c.arena;
    EXPECT_EQ(map_tiles_h(), 12) << c.arena;
    EXPECT_EQ(mapgen.map_w, c.slots * 33) << c.arena;
    EXPECT_EQ(mapgen.room_pixel_w, 528) << c.arena;
    EXPECT_EQ(map_pixels_w(), c.slots * 528) << c.arena;
  }
}

// Characters whose cell depends on nothing around them: every slot of every
// arena shows room |s - (N-1)|, mirrored right of the middle.
TEST_F(MapBuilder, EverySlotShowsItsRoomMirroredOnTheRight) {
  const struct {
    char ch;
    int kind, frame;
  } plain[] = {
      {'w', TILE_WATER, 5}, {'u', TILE_EMPTY, 108}, {'-', TILE_BG, 60},  {':', TILE_BG, 61},
      {'H', TILE_BG, 6},    {'F', TILE_SPECIAL, 89}, {'|', TILE_PILLAR, 38}, {'x', TILE_EMPTY, 86},
      {'W', TILE_HIGH_WATER, 5}, {'f', TILE_SCROLL, 46}, {'S', TILE_EMPTY, 7},
  };
  for (int a = 0; a < MAPGEN_ARENA_COUNT; a++) {
    build(a);
    const int n = mapgen.roomdef_count;
    int checked = 0;
    for (int s = 0; s < 2 * n - 1; s++) {
      const int room = s < n - 1 ? n - 1 - s : s - (n - 1);
      const bool mirrored = s > n - 1;
      ASSERT_EQ(mapgen_room_info(s), &mapgen.room_templates[static_cast<std::size_t>(room)]);
      const char* text = mapgen.room_templates[static_cast<std::size_t>(room)].text;
      for (int d = 0; d < 12; d++) {
        for (int k = 0; k < 33; k++) {
          const int src_k = mirrored ? 32 - k : k;
          const char ch = text[d * 33 + src_k];
          if (under_a_piece(text, d, src_k)) continue;
          for (const auto& p : plain) {
            if (p.ch != ch) continue;
            const TileCell& cell = at(s * 33 + k, d);
            SCOPED_TRACE(testing::Message()
                         << mapgen.map_name << " slot " << s << " " << k << "," << d);
            EXPECT_EQ(cell.kind, p.kind);
            EXPECT_EQ(cell.frame, p.frame);
            checked++;
          }
        }
      }
    }
    EXPECT_GT(checked, 40) << mapgen.map_name;
  }
}

// The pattern byte belongs to the destination cell, not the source column.
TEST_F(MapBuilder, PatternByteOfThePlacedCell) {
  build(0);  // PIRATES, middle slot 5; '=' at row 0, column 12 of room 0
  const struct {
    int slot, d, k;
  } cases[] = {
      {5, 0, 12}, {5, 0, 20},  // room 0, not mirrored
      {6, 5, 0},  {6, 5, 13},  // room 1 mirrored: its '=' at source columns 32 and 19
      {4, 4, 0},  {4, 4, 2},   // room 1 on the left
  };
  for (const auto& c : cases) {
    const TileCell& cell = at(c.slot * 33 + c.k, c.d);
    ASSERT_EQ(cell.kind, TILE_BG) << c.slot << " " << c.k << "," << c.d;
    ASSERT_EQ(cell.frame, 31);
    EXPECT_EQ(cell.param, pattern_at(c.slot, c.d, c.k)) << c.slot << " " << c.k << "," << c.d;
  }
}

// In a strip of three slots (99 columns): 'O' is 1 left of the middle
// (column < 49.5); '(' and ')' are 1 right of column 49 + 33 = 82.
TEST_F(MapBuilder, SidedCharactersFollowTheirColumn) {
  RoomText glow, arch;
  glow.put(2, 16, 'O').put(2, 17, 'O');
  arch.put(3, 16, ')').put(3, 17, '(');
  start_strip(3, {&glow, &arch});
  mapgen_plot_room(1, 0, 0, 0);
  mapgen_plot_room(2, 1, 0, 0);

  const struct {
    int j, d, kind, frame, param;
  } cases[] = {
      {49, 2, TILE_SKY_GLOW, 33, 1}, {50, 2, TILE_SKY_GLOW, 33, 0},
      {82, 3, TILE_EMPTY, 107, 0},   {83, 3, TILE_EMPTY, 106, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(at(c.j, c.d).kind, c.kind) << c.j;
    EXPECT_EQ(at(c.j, c.d).frame, c.frame) << c.j;
    EXPECT_EQ(at(c.j, c.d).param, c.param) << c.j;
  }
}

TEST_F(MapBuilder, PicturesFaceTheMiddle) {
  build(3);  // ONE WAY FUNCTION, N = 6: room 1 has an 'L' at row 4, column 4
  const struct {
    int j, partner, param;
  } cases[] = {
      {4 * 33 + 4, 4 * 33 + 3, 1},     // left copy: partner to the left, facing right
      {6 * 33 + 28, 6 * 33 + 29, 255}, // mirrored copy: partner to the right, mirrored
  };
  for (const auto& c : cases) {
    for (int r = 0; r < 3; r++) {
      EXPECT_EQ(at(c.j, 1 + r).kind, TILE_ARTY);
      EXPECT_EQ(at(c.j, 1 + r).frame, 64 + 8 * r) << c.j;
      EXPECT_EQ(at(c.j, 1 + r).param, c.param) << c.j;
      EXPECT_EQ(at(c.partner, 1 + r).frame, 65 + 8 * r) << c.j;
      EXPECT_EQ(at(c.partner, 1 + r).param, c.param) << c.j;
    }
  }
}

TEST_F(MapBuilder, CharacterTable) {
  constexpr int PATTERN = -1;   // param is the cell's pattern byte
  constexpr int TEMPLATE = -1;  // frame is the kind's template frame
  const struct {
    char ch;
    int kind, frame, param;
  } cases[] = {
      {' ', TILE_EMPTY, 0, 0},         {'%', TILE_EMPTY, 0, 0},
      {'!', TILE_FLOOR_PLAIN, TEMPLATE, PATTERN},
      {'#', TILE_BG, 45, PATTERN},     {'*', TILE_SPAWN, TEMPLATE, 2},
      {'-', TILE_BG, 60, 0},           {'1', TILE_FOUNTAIN, 5, 1},
      {'2', TILE_FOUNTAIN, 5, 2},      {':', TILE_BG, 61, 0},
      {'=', TILE_BG, 31, PATTERN},     {'A', TILE_SPINNY, TEMPLATE, 4},
      {'C', TILE_CHANDELIER, TEMPLATE, 30}, {'E', TILE_VINTREL_BODY, TEMPLATE, 0},
      {'F', TILE_SPECIAL, 89, 0},      {'H', TILE_BG, 6, 0},
      {'I', TILE_BG, 30, PATTERN},     {'K', TILE_SPAWN, TEMPLATE, 3},
      {'S', TILE_EMPTY, 7, 0},         {'W', TILE_HIGH_WATER, 5, 0},
      {'X', TILE_SPIKES, TEMPLATE, PATTERN}, {'Z', TILE_SPECIAL, 5, PATTERN},
      {'^', TILE_VINTREL, TEMPLATE, 0}, {'_', TILE_CEILING, TEMPLATE, PATTERN},
      {'`', TILE_BG, 86, PATTERN},     {'c', TILE_CHANDELIER, TEMPLATE, 5},
      {'e', TILE_BG, 64, 0},           {'f', TILE_SCROLL, 46, 0},
      {'i', TILE_CROWD, TEMPLATE, PATTERN}, {'l', TILE_SCORE_LIGHT, TEMPLATE, 0},
      {'m', TILE_MINE, TEMPLATE, 0},   {'q', TILE_NOT_VINTREL, 111, PATTERN},
      {'u', TILE_EMPTY, 108, 0},       {'v', TILE_SPIKES, 2, 0},
      {'w', TILE_WATER, 5, 0},         {'x', TILE_EMPTY, 86, 0},
      {'|', TILE_PILLAR, 38, 0},
  };
  // Laid in slot 1, 18 to a row on rows 4 and 8, with blank rows between.
  constexpr int SLOT = 1;
  constexpr int PER_ROW = 18;
  auto row_of = [](int i) { return i < PER_ROW ? 4 : 8; };
  RoomText room;
  int i = 0;
  for (const auto& c : cases) {
    room.put(row_of(i), i % PER_ROW, c.ch);
    i++;
  }
  ASSERT_LE(i, 2 * PER_ROW);
  start_strip(3, {&room});
  mapgen_plot_room(SLOT, 0, 0, 0);

  i = 0;
  for (const auto& c : cases) {
    const int d = row_of(i), k = i % PER_ROW;
    const TileCell& cell = at(SLOT * 33 + k, d);
    const int frame = c.frame == TEMPLATE ? tiledef(c.kind).tmpl.frame : c.frame;
    const int param = c.param == PATTERN ? pattern_at(SLOT, d, k) : c.param;
    EXPECT_EQ(cell.kind, c.kind) << "'" << c.ch << "'";
    EXPECT_EQ(cell.frame, frame) << "'" << c.ch << "'";
    EXPECT_EQ(cell.param, param) << "'" << c.ch << "'";
    i++;
  }
}

// Characters with a random or pattern-picked frame, and '?'.
TEST_F(MapBuilder, VariantFramesAndKeptCells) {
  RoomText room;
  for (int k = 0; k < 33; k++) room.put(8, k, '+').put(9, k, 'Q').put(10, k, 'P');
  room.put(11, 5, '?');
  start_strip(1, {&room});
  map_set_tile(5, 11, TILE_FLOOR_PLAIN)->param = 77;
  mapgen_plot_room(0, 0, 0, 0);

  bool seen[3] = {false, false, false};
  bool puzzle_varied = false;
  for (int k = 0; k < 33; k++) {
    const TileCell& plus = at(k, 8);
    EXPECT_EQ(plus.kind, TILE_BG2);
    ASSERT_TRUE(plus.frame >= 93 && plus.frame <= 95) << int(plus.frame);
    seen[plus.frame - 93] = true;
    EXPECT_EQ(plus.param, pattern_at(0, 8, k));

    const TileCell& q = at(k, 9);
    EXPECT_EQ(q.kind, TILE_NOT_VINTREL);
    EXPECT_EQ(q.frame, 70 + ((pattern_at(0, 9, k) >> 2) & 1)) << k;
    EXPECT_EQ(q.param, pattern_at(0, 9, k));

    const TileCell& p = at(k, 10);
    EXPECT_EQ(p.kind, TILE_PUZZLEY);
    // The placed action adds 0..10, 0..11 or 0..12 to the template's 8.
    EXPECT_EQ(tiledef(TILE_PUZZLEY).tmpl.frame, 8);
    EXPECT_TRUE(p.frame >= 8 && p.frame <= 20) << int(p.frame);
    puzzle_varied |= p.frame != 8;
    EXPECT_EQ(p.param, 0);
  }
  EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
  EXPECT_TRUE(puzzle_varied) << "the puzzle tiles' placed action ran";
  EXPECT_EQ(at(5, 11).kind, TILE_FLOOR_PLAIN);
  EXPECT_EQ(at(5, 11).param, 77);
}

TEST_F(MapBuilder, WallsFloorsAndCeilings) {
  RoomText room;
  room.column(2, 0, 1, '@');    // top row under the map's edge, open below row 1
  room.column(6, 5, 11, '@');   // open above row 5, down to the bottom edge
  room.put(0, 9, '@');          // top row, open below
  start_strip(1, {&room});
  mapgen_plot_room(0, 0, 0, 0);

  const struct {
    int k, d, kind;
  } cases[] = {
      {2, 0, TILE_WALL},  {2, 1, TILE_CEILING}, {9, 0, TILE_CEILING},
      {6, 5, TILE_FLOOR}, {6, 6, TILE_WALL},    {6, 11, TILE_WALL},
  };
  for (const auto& c : cases) {
    const TileCell& cell = at(c.k, c.d);
    EXPECT_EQ(cell.kind, c.kind) << c.k << "," << c.d;
    if (c.kind == TILE_FLOOR) {
      EXPECT_EQ(cell.param, pattern_at(0, c.d, c.k));
    } else {  // walls, and ceilings made from walls, keep the wall's mirror
      EXPECT_TRUE(cell.param == 1 || cell.param == 255)
          << c.k << "," << c.d << ": " << int(cell.param);
    }
  }
}

// A wall turns into a ceiling when its room is finished; a room laid later
// that opens the space below it no longer changes it.
TEST_F(MapBuilder, CeilingsAreDecidedPerRoom) {
  RoomText first;
  first.column(10, 0, 8, '@').put(9, 11, 'G');  // the decal opens rows 6..8 below column 10
  first.column(32, 0, 11, '@');
  RoomText second;
  second.put(9, 0, 'G');  // opens rows 6..8 of the first slot's column 32
  start_strip(2, {&first, &second});
  mapgen_plot_room(0, 0, 0, 0);
  mapgen_plot_room(1, 1, 0, 0);

  EXPECT_EQ(at(10, 5).kind, TILE_CEILING);
  EXPECT_EQ(at(10, 4).kind, TILE_WALL);
  EXPECT_EQ(at(32, 6).kind, TILE_DECAL);
  EXPECT_EQ(at(32, 5).kind, TILE_WALL);
}

TEST_F(MapBuilder, WaterfallCaps) {
  RoomText room;
  room.put(3, 5, '~');                 // lone, empty cell above: capped
  room.column(10, 2, 4, '~');          // a column: only its top is capped
  room.put(0, 14, '~');                // top row: nothing above
  room.put(4, 20, 'u').put(5, 20, '~');  // drawn cell above: no cap
  start_strip(1, {&room});
  mapgen_plot_room(0, 0, 0, 0);

  const struct {
    int k, d;
    bool cap;
    int pattern_d;  // row of the waterfall that grew the cap
  } caps[] = {{5, 2, true, 3}, {10, 1, true, 2}, {20, 4, false, 0}};
  for (const auto& c : caps) {
    const TileCell& cell = at(c.k, c.d);
    if (c.cap) {
      EXPECT_EQ(cell.kind, TILE_BG) << c.k;
      EXPECT_TRUE(cell.frame == 98 || cell.frame == 99) << c.k << ": " << int(cell.frame);
      EXPECT_EQ(cell.param, pattern_at(0, c.pattern_d, c.k)) << c.k;
    } else {
      EXPECT_NE(cell.kind, TILE_BG) << c.k;
    }
  }
  EXPECT_EQ(at(20, 4).frame, 108);
  for (int d = 2; d <= 4; d++) {
    EXPECT_EQ(at(10, d).kind, TILE_WATERFALL);
    EXPECT_EQ(at(10, d).frame, 96);
    EXPECT_EQ(at(10, d).param, d % 2);
  }
  EXPECT_EQ(at(14, 0).kind, TILE_WATERFALL);
}

TEST_F(MapBuilder, PiecesAboveTheTopRowAreDropped) {
  RoomText room;
  room.put(1, 0, 'G');   // decal: only its bottom row fits; column -1 is off the map
  room.put(1, 5, 'L');   // picture: only its bottom row fits
  room.put(0, 9, 'N');   // picture: nothing fits
  room.put(2, 12, 'T');  // tentacle of 4: the top cell is lost
  room.put(0, 15, 't');  // tentacle of 3: one cell
  room.put(1, 18, 's');
  room.put(11, 24, 'Y');  // fits whole
  start_strip(1, {&room});
  mapgen_plot_room(0, 0, 0, 0);  // slot 0 of 1: pictures face right

  const struct {
    int j, d, kind, frame;
  } cases[] = {
      {0, 0, TILE_DECAL, 57},      {1, 0, TILE_DECAL, 58},      {0, 1, TILE_EMPTY, 0},
      {5, 0, TILE_ARTY, 80},       {4, 0, TILE_ARTY, 81},       {9, 0, TILE_EMPTY, 0},
      {8, 0, TILE_EMPTY, 0},       {12, 0, TILE_TENTACLE, 43},  {12, 1, TILE_TENTACLE, 51},
      {12, 2, TILE_TENTACLE, 59},  {15, 0, TILE_TENTACLE, 51},  {18, 0, TILE_TENTACLE, 35},
      {18, 1, TILE_TENTACLE, 43},  {24, 8, TILE_ARTY, 66},      {23, 10, TILE_ARTY, 83},
  };
  for (const auto& c : cases) {
    const TileCell& cell = at(c.j, c.d);
    EXPECT_EQ(cell.kind, c.kind) << c.j << "," << c.d;
    EXPECT_EQ(cell.frame, c.frame) << c.j << "," << c.d;
  }
  EXPECT_EQ(at(12, 0).param, 0);
  EXPECT_EQ(at(15, 0).param, 1);
}

TEST_F(MapBuilder, BricksOnlyOnUndrawnCellsOfBrickedRooms) {
  build(2);  // SPIKE SNIPERS: rooms 3 and 4 are bricked, in slots 0, 1, 7, 8
  const int n = mapgen.roomdef_count;
  for (int s = 0; s < 2 * n - 1; s++) {
    const int room = s < n - 1 ? n - 1 - s : s - (n - 1);
    const bool bricked = room >= 3;
    const bool mirrored = s > n - 1;
    const char* text = mapgen.room_templates[static_cast<std::size_t>(room)].text;
    int bricks = 0, empties = 0;
    for (int d = 0; d < 12; d++) {
      for (int k = 0; k < 33; k++) {
        const char ch = text[d * 33 + (mirrored ? 32 - k : k)];
        const TileCell& cell = at(s * 33 + k, d);
        const bool brick = cell.kind == TILE_BG && cell.frame == 45;
        // Cells laid with frame 0: blanks, unlisted characters and spawners.
        if (ch == ' ' || ch == '.' || ch == 'K' || ch == '*') {
          empties++;
          if (brick) {
            bricks++;
            EXPECT_LE(cell.param, 1);
          }
        } else if (ch != '#' && ch != 'T' && ch != 't' && ch != 's') {
          EXPECT_FALSE(brick) << "slot " << s << " " << k << "," << d << " '" << ch << "'";
        }
      }
    }
    if (bricked) {
      // One in three of the empty cells, give or take.
      EXPECT_GT(bricks, empties / 6) << "slot " << s;
      EXPECT_LT(bricks, empties / 2) << "slot " << s;
    } else {
      EXPECT_EQ(bricks, 0) << "slot " << s;
    }
  }
}

TEST_F(MapBuilder, PlotIgnoresSlotsAndRoomsOutOfRange) {
  RoomText room;
  for (int k = 0; k < 33; k++) room.put(6, k, 'w');
  start_strip(2, {&room});
  const struct {
    int slot, room;
  } cases[] = {{-1, 0}, {0, -1}, {0, 1}, {2, 0}, {0, 9}};
  for (const auto& c : cases) mapgen_plot_room(c.slot, c.room, 0, 0);
  for (int j = 0; j < 66; j++) {
    for (int d = 0; d < 12; d++) ASSERT_EQ(at(j, d).kind, TILE_EMPTY) << j << "," << d;
  }
}

TEST_F(MapBuilder, RoomInfoOfEachSlot) {
  build(0);  // N = 6
  const struct {
    int slot, room;
  } cases[] = {{0, 5}, {4, 1}, {5, 0}, {6, 1}, {10, 5}, {-1, -1}, {11, -1}};
  for (const auto& c : cases) {
    const RoomTemplate* info = mapgen_room_info(c.slot);
    if (c.room < 0) {
      EXPECT_EQ(info, nullptr) << c.slot;
    } else {
      EXPECT_EQ(info, &mapgen.room_templates[static_cast<std::size_t>(c.room)]) << c.slot;
    }
  }
  build(4);
  EXPECT_EQ(game_room_count(), 1);
  EXPECT_EQ(mapgen_room_info(0), &mapgen.room_templates[0]);
  EXPECT_EQ(mapgen_room_info(1), nullptr);
}

}  // namespace
