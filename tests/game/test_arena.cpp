// The five arena definitions: room texts against a golden copy, arena
// selection, rules, and the palettes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "game/match/colours.h"
#include "game/world/arena_rules.h"
#include "game/world/map.h"
#include "game/world/mapgen.h"
#include "game/world/tiledef.h"
#include "qor/util/rnd.h"
#include "qor/util/sine.h"

namespace {

// One room of the golden copy: ambience stays -1 when its "room" line has no "ambience " part, and
// text gathers the rows in file order with their '$' ends cut off.
struct GoldenRoom {
  int ambience = -1;
  std::string text;  // 12 rows of 33 characters
};
// One arena of the golden copy: its name as written after "arena " and its rooms in the order the
// file lists them.
struct GoldenArena {
  std::string name;
  std::vector<GoldenRoom> rooms;
};

// Reads tests/game/data/arena_rooms.txt: "arena NAME" starts an arena,
// "room I ambience A" a room, and each row is its 33 characters and a '$'.
std::vector<GoldenArena> read_golden(std::string* error) {
  std::vector<GoldenArena> arenas;
  // The golden file is found through this environment variable, so the test can run from any build
  // directory; without it the read stops with an error and an empty list.
  const char* root = std::getenv("VINTREL_SOURCE_DIR");
  if (!root) {
    *error = "VINTREL_SOURCE_DIR is not set";
    return arenas;
  }
  const std::string path = std::string(root) + "/tests/game/data/arena_rooms.txt";
  std::ifstream in(path);
  if (!in) {
    *error = "cannot open " + path;
    return arenas;
  }
  std::string line;
  while (std::getline(in, line)) {
    // rfind with position 0 matches only at the start of the line, so it works as a prefix test.
    if (line.rfind("arena ", 0) == 0) {
      // Skips the 6 characters of "arena "; the rest of the line is the name that is compared with
      // mapgen.map_name.
      arenas.push_back({line.substr(6), {}});
    } else if (line.rfind("room ", 0) == 0 && !arenas.empty()) {
      GoldenRoom room;
      const char* amb = std::strstr(line.c_str(), "ambience ");
      // 9 is the length of "ambience ", so atoi starts at the number.
      if (amb) room.ambience = std::atoi(amb + 9);
      arenas.back().rooms.push_back(room);
    } else if (line.size() == MAPGEN_ROOM_W + 1 && line.back() == '$' && !arenas.empty() &&
               !arenas.back().rooms.empty()) {
      // A row counts only if it is exactly MAPGEN_ROOM_W characters followed by '$'; the marker
      // keeps spaces at the end of a row, so a row of 33 cells ending in blanks still has its full
      // length.
      arenas.back().rooms.back().text += line.substr(0, MAPGEN_ROOM_W);
    } else if (!line.empty()) {
      *error = "unreadable line: \"" + line + "\"";
      return {};
    }
  }
  return arenas;
}

// The arena index must be stored before mapgen_init, which reads it to pick the arena, corrects it
// into range and rewrites the rule fields.
void define_arena(int index) {
  arena_set_field(ArenaField::arena, index);
  mapgen_init();
}


// Compares each channel within a few units in the last place, so colours computed through sines
// still match.
void expect_rgb(const Rgb& got, const Rgb& want, const char* what) {
  EXPECT_FLOAT_EQ(got.r, want.r) << what;
  EXPECT_FLOAT_EQ(got.g, want.g) << what;
  EXPECT_FLOAT_EQ(got.b, want.b) << what;
}

const Rgb& colour(const Palette& p, PaletteColour c) { return p.c[static_cast<int>(c)]; }

class Arenas : public ::testing::Test {
 protected:
  // Every test starts from a fresh mapgen state and a fixed random seed, because the score arena
  // draws its palette hue from rnd and building an arena fills the global mapgen.
  void SetUp() override {
    init_sine_table();
    rnd_seed(1234);
    mapgen = MapgenState{};
  }
};

TEST_F(Arenas, RoomTextsMatchTheGoldenCopy) {
  std::string error;
  const std::vector<GoldenArena> golden = read_golden(&error);
  ASSERT_TRUE(error.empty()) << error;
  ASSERT_EQ(golden.size(), static_cast<std::size_t>(MAPGEN_ARENA_COUNT));

  for (int a = 0; a < MAPGEN_ARENA_COUNT; a++) {
    const GoldenArena& g = golden[static_cast<std::size_t>(a)];
    define_arena(a);
    ASSERT_NE(mapgen.map_name, nullptr);
    EXPECT_EQ(g.name, mapgen.map_name) << "arena " << a;
    ASSERT_EQ(mapgen.roomdef_count, static_cast<int>(g.rooms.size())) << g.name;
    for (int r = 0; r < mapgen.roomdef_count; r++) {
      const GoldenRoom& want = g.rooms[static_cast<std::size_t>(r)];
      const RoomTemplate& got = mapgen.room_templates[static_cast<std::size_t>(r)];
      SCOPED_TRACE(testing::Message() << g.name << " room " << r);
      // The golden copy holds exactly 12 rows of 33 cells per room; the builder's text may hold
      // more (the score arena's has 14 rows), hence only at least on its side.
      ASSERT_EQ(want.text.size(), static_cast<std::size_t>(MAPGEN_ROOM_CELLS));
      ASSERT_GE(std::strlen(got.text), static_cast<std::size_t>(MAPGEN_ROOM_CELLS));
      for (int row = 0; row < MAPGEN_ROOM_H; row++) {
        const std::string want_row = want.text.substr(row * MAPGEN_ROOM_W, MAPGEN_ROOM_W);
        // Builds the row from a pointer and a length, so it does not depend on where got.text
        // ends.
        const std::string got_row(got.text + row * MAPGEN_ROOM_W, MAPGEN_ROOM_W);
        EXPECT_EQ(got_row, want_row) << "row " << row;
      }
      EXPECT_EQ(got.ambience, want.ambience);
    }
  }
}

// The one room of the score arena carries more rows than the builder reads.
// The score arena's text carries two rows of foundations below its 12; the
// builder lays only the first 12 rows (the map is 12 tiles high and its
// bottom row is the court's, not the foundations' solid wall).
TEST_F(Arenas, ScoreArenaTextIsLongerThanOneRoom) {
  define_arena(4);
  ASSERT_EQ(mapgen.roomdef_count, 1);
  // 14 rows of 33 cells, two more than the builder lays.
  EXPECT_EQ(std::strlen(mapgen.room_templates[0].text),
            static_cast<std::size_t>(14 * MAPGEN_ROOM_W));
  // Tile definitions must be set up before building the map, because the checks below read tiledef
  // on the laid tiles.
  tiledef_init();
  ASSERT_EQ(mapgen_build_map(), 1);
  EXPECT_EQ(map_tiles_h(), 12);
  EXPECT_EQ(map_tiles_w(), 33);
  // Row 11 reads "@@@~~ |@@@WWW...": a pillar at column 6, open water at 3.
  EXPECT_EQ(map_tile(6, 11)->kind, TILE_PILLAR);
  EXPECT_FALSE(tiledef(map_tile(3, 11)->kind).solid);
}

// A room text must hold at least the 12 rows the builder reads.
TEST_F(Arenas, ShortRoomTextIsRefused) {
  // roomdef must die with a message containing "strlen" when the text is shorter than 12 rows of
  // 33 cells; the three-cell text here is far below that.
  mapdef_start();
  EXPECT_DEATH(roomdef("@@@"), "strlen");
}

// Negative stored indices select arena 4 (both -1 and -7); 5 and above are reduced mod 5 (5 gives
// 0, 7 gives 2).
TEST_F(Arenas, StoredIndexIsWrappedAndStoredBack) {
  const struct {
    int stored, selected;
    const char* name;
  } cases[] = {
      {-1, 4, "ROVEV EVORAZ"}, {-7, 4, "ROVEV EVORAZ"},     {0, 0, "PIRATES"},
      {4, 4, "ROVEV EVORAZ"},  {5, 0, "PIRATES"},           {7, 2, "SPIKE SNIPERS"},
      {3, 3, "ONE WAY FUNCTION"}, {1, 1, "SWORD CAVERNS"},
  };
  for (const auto& c : cases) {
    define_arena(c.stored);
    // The stored field reads back the corrected index, not the value given.
    EXPECT_EQ(arena_field(ArenaField::arena), c.selected) << c.stored;
    EXPECT_STREQ(mapgen.map_name, c.name) << c.stored;
  }
}

// Arena 4 alone sets no_vintrel_goal, a score target of 7 and a sword limit of 2; arena 1 alone
// sets karate; only arena 3 has an author.
TEST_F(Arenas, RulesAreRewrittenForEveryArena) {
  const struct {
    int index, karate, no_vintrel_goal, score_target, sword_limit;
    bool author;
  } cases[] = {
      {0, 0, 0, 0, 4, false}, {1, 1, 0, 0, 4, false}, {2, 0, 0, 0, 4, false},
      {3, 0, 0, 0, 4, true},  {4, 0, 1, 7, 2, false},
  };
  for (const auto& c : cases) {
    // Left-overs of a previous match must not survive the definition.
    for (int f = ARENA_FIELD_RULES; f < ARENA_FIELD_END; f++) {
      arena_set_field(static_cast<ArenaField>(f), 99);
    }
    define_arena(c.index);
    EXPECT_EQ(arena_field(ArenaField::karate), c.karate) << c.index;
    EXPECT_EQ(arena_field(ArenaField::iron), 0) << c.index;
    EXPECT_EQ(arena_field(ArenaField::lives), 0) << c.index;
    EXPECT_EQ(arena_field(ArenaField::no_vintrel_goal), c.no_vintrel_goal) << c.index;
    EXPECT_EQ(arena_field(ArenaField::score_target), c.score_target) << c.index;
    EXPECT_EQ(arena_field(ArenaField::sword_limit), c.sword_limit) << c.index;
    EXPECT_EQ(arena_score(0), 0) << c.index;
    EXPECT_EQ(arena_score(1), 0) << c.index;
    EXPECT_EQ(arena_field(static_cast<ArenaField>(106)), 0) << c.index;
    EXPECT_EQ(mapgen.map_author != nullptr, c.author) << c.index;
  }
}

// A spawner never stands right above a mine: what it lays would set the
// mine off on landing, and the mine would throw it up to land again, a
// blast every few seconds for as long as the fight stays in that room.
TEST_F(Arenas, NothingIsSpawnedOntoAMine) {
  for (int a = 0; a < MAPGEN_ARENA_COUNT; a++) {
    define_arena(a);
    for (int r = 0; r < mapgen.roomdef_count; r++) {
      const char* text = mapgen.room_templates[static_cast<std::size_t>(r)].text;
      // Stops one row short of the bottom, so the cell below never lies past the 12 rows the
      // builder reads.
      for (int row = 0; row + 1 < MAPGEN_ROOM_H; row++) {
        for (int col = 0; col < MAPGEN_ROOM_W; col++) {
          const char here = text[row * MAPGEN_ROOM_W + col];
          const char below = text[(row + 1) * MAPGEN_ROOM_W + col];
          EXPECT_FALSE((here == '*' || here == 'K') && below == 'm')
              << mapgen.map_name << " room " << r << " row " << row << " column " << col;
        }
      }
    }
  }
}

TEST_F(Arenas, OnlyTheFortressEndsAreBricked) {
  for (int a = 0; a < MAPGEN_ARENA_COUNT; a++) {
    define_arena(a);
    for (int r = 0; r < mapgen.roomdef_count; r++) {
      // Only rooms 3 and 4 of arena 2 carry brickwall as their on_plot; every other room of every
      // arena has none.
      const bool bricked = a == 2 && (r == 3 || r == 4);
      const room_plot_fn want = bricked ? brickwall : nullptr;
      EXPECT_EQ(mapgen.room_templates[static_cast<std::size_t>(r)].on_plot, want)
          << "arena " << a << " room " << r;
    }
  }
}

// Main colours 6 and 3 are given to fighters 0 and 1, so the two water colours can be told apart
// in every goal room checked.
TEST_F(Arenas, GoalPoolsTakeTheFightersColours) {
  game_set_player_colour_index(0, 0, 6);
  game_set_player_colour_index(1, 0, 3);
  const Rgb fighter0 = rgb_of(game_player_colour(0, 0));
  const Rgb fighter1 = rgb_of(game_player_colour(1, 0));
  const struct {
    int arena, room;
  } cases[] = {{1, 3}, {2, 4}, {3, 5}};
  for (const auto& c : cases) {
    define_arena(c.arena);
    const RoomTemplate& room = mapgen.room_templates[static_cast<std::size_t>(c.room)];
    SCOPED_TRACE(mapgen.map_name);
    // Side 0 of the palette holds the right half's water in fighter 1's colour, side 1 the left
    // half's in fighter 0's; both highlights are white.
    expect_rgb(colour(room.palette[0], PaletteColour::colourwater), fighter1, "right side water");
    expect_rgb(colour(room.palette[1], PaletteColour::colourwater), fighter0, "left side water");
    expect_rgb(colour(room.palette[0], PaletteColour::colourwaterh), {1, 1, 1}, "right highlight");
    expect_rgb(colour(room.palette[1], PaletteColour::colourwaterh), {1, 1, 1}, "left highlight");
  }
  // The colour indices are global and outlive the test, so the values set above are put back.
  game_set_player_colour_index(0, 0, 0);
  game_set_player_colour_index(1, 0, 1);
}

TEST_F(Arenas, FixedPalettesOfTheFirstRooms) {
  const struct {
    int arena;
    Rgb c1, c2, bg, bg2;
  } cases[] = {
      {0, {0.75f, 0.75f, 0.75f}, {1, 1, 1}, {0.25f, 0.25f, 0.25f}, {0.1f, 0.1f, 0.1f}},
      {1, {0.8f, 0.5f, 0.2f}, {1, 0.74f, 0.7f}, {0, 0.6f, 0.25f}, {0, 0.25f, 0.5f}},
  };
  for (const auto& c : cases) {
    define_arena(c.arena);
    const Palette& p = mapgen.room_templates[0].palette[0];
    SCOPED_TRACE(mapgen.map_name);
    expect_rgb(colour(p, PaletteColour::colour1), c.c1, "colour1");
    expect_rgb(colour(p, PaletteColour::colour2), c.c2, "colour2");
    expect_rgb(colour(p, PaletteColour::colourbg), c.bg, "colourbg");
    expect_rgb(colour(p, PaletteColour::colourbg2), c.bg2, "colourbg2");
    // Every entry from colourwater to the end of the palette keeps the default palette's value.
    for (int i = static_cast<int>(PaletteColour::colourwater); i < PALETTE_SIZE; i++) {
      expect_rgb(p.c[i], ROOM_DEFAULT_PALETTE.c[i], "default colour");
    }
  }
}

// Every tuned palette stays in range, and the two sides of a room differ so
// that crossing the middle is visible.
TEST_F(Arenas, TunedPalettesAreInRangeAndSidesDiffer) {
  // The last arena, the score arena, is left out: its second side stays at the default palette.
  for (int a = 0; a < MAPGEN_ARENA_COUNT - 1; a++) {
    define_arena(a);
    for (int r = 0; r < mapgen.roomdef_count; r++) {
      const RoomTemplate& room = mapgen.room_templates[static_cast<std::size_t>(r)];
      bool differ = false;
      for (int side = 0; side < 2; side++) {
        for (int i = 0; i < PALETTE_SIZE; i++) {
          const Rgb& c = room.palette[side].c[i];
          for (float v : {c.r, c.g, c.b}) {
            EXPECT_TRUE(v >= 0.0f && v <= 1.0f)
                << mapgen.map_name << " room " << r << " colour " << i;
          }
        }
      }
      // The range check above covers all entries, but only the first four decide whether the two
      // sides differ.
      for (int i = 0; i < 4; i++) {
        const Rgb& m = room.palette[0].c[i];
        const Rgb& l = room.palette[1].c[i];
        differ = differ || m.r != l.r || m.g != l.g || m.b != l.b;
      }
      EXPECT_TRUE(differ) << mapgen.map_name << " room " << r;
    }
  }
}

TEST_F(Arenas, ScoreArenaPaletteFollowsOneRandomHue) {
  for (uint32_t seed : {1u, 77u, 4242u}) {
    // Seeding, drawing the hue, then seeding again makes define_arena draw the same value, as long
    // as the hue is the arena's first rnd draw.
    rnd_seed(seed);
    const int a = rnd(0, 359);
    rnd_seed(seed);
    define_arena(4);
    const Palette& p = mapgen.room_templates[0].palette[0];
    // Each channel is base + amp * sine, 120 degrees apart from the next; with base 0.5 and amp
    // 0.5 every channel stays in 0..1, and colour2's 0.6 and 0.4 keep it in 0.2..1.
    auto wheel = [](float base, float amp, int deg) {
      return Rgb{base + amp * sine_deg(deg), base + amp * sine_deg(deg + 120),
                 base + amp * sine_deg(deg + 240)};
    };
    SCOPED_TRACE(a);
    expect_rgb(colour(p, PaletteColour::colour1), wheel(0.5f, 0.5f, a), "colour1");
    expect_rgb(colour(p, PaletteColour::colour2), wheel(0.6f, 0.4f, a + 180), "colour2");
    expect_rgb(colour(p, PaletteColour::colourbg), wheel(0.5f, 0.5f, a + 270), "colourbg");
    expect_rgb(colour(p, PaletteColour::colourbg2), {0, 0, 0}, "colourbg2");
    const Rgb turned = wheel(0.5f, 0.5f, a + 120);  // the walls' hue, one third round
    expect_rgb(colour(p, PaletteColour::colourspecial), turned, "colourspecial");
    expect_rgb(colour(p, PaletteColour::colourspecial2), {0, 0, 0}, "colourspecial2");
    expect_rgb(colour(p, PaletteColour::colourwater), {0, 0.5f, 0.75f}, "colourwater");
    expect_rgb(colour(p, PaletteColour::colourwaterh), {0.9f, 0.9f, 0.9f}, "colourwaterh");
    for (int i = 0; i < PALETTE_SIZE; i++) {
      // The score arena has one side only; its second palette stays the default one.
      const Rgb& unused = mapgen.room_templates[0].palette[1].c[i];
      expect_rgb(unused, ROOM_DEFAULT_PALETTE.c[i], "unused side");
    }
  }
}

// Last strength passed to the cheer hook and the number of calls; cheers is cleared before each
// arena is defined.
float cheered = 0.0f;
int cheers = 0;
void record_cheer(float strength) {
  cheered = strength;
  cheers++;
}

TEST_F(Arenas, OnlyTheScoreArenaStartsTheCrowd) {
  mapgen_set_cheer(record_cheer);
  for (int a = 0; a < MAPGEN_ARENA_COUNT; a++) {
    cheers = 0;
    define_arena(a);
    EXPECT_EQ(cheers, a == 4 ? 1 : 0) << "arena " << a;
  }
  // Only arena 4 called the hook, so the last strength recorded is its 0.75.
  EXPECT_FLOAT_EQ(cheered, 0.75f);
  // The hook is cleared so that later tests do not call this test's recorder.
  mapgen_set_cheer(nullptr);
}

}  // namespace
