// "ONE WAY FUNCTION": a gallery of abstract pieces, each room a different
// colour field.

#include "game/world/arena_kit.h"

namespace {

// Each room is one literal: twelve 33-character rows joined by string concatenation, 396
// characters in all. Row breaks exist only in the source layout, so every row must keep exactly 33
// characters or the static_assert below fails. This is the first room bubblebattle appends.
constexpr char ROOM0[] =
    "XXXXvXXXvXvvvvXXXvvvXXXXXXXXvvXXX"
    "       HZZZZZZHPIPHZZZZZZH       "
    "       HZZZZZZHPIPHZZZZZZH       "
    "       HZZZZZZHPIPHZZZZZZH       "
    "  L    HZZZZZZHPIPHZZZZZZH    Y  "
    "X@@@@  @ZZZZZZHPIPHZZZZZZ@  @@@@X"
    "@@@@@  @@@@@@@@PIP@@@@@@@@  @@@@@"
    "@@@fH  HPIIIIPHPIPHPIIIIPH  Hf@@@"
    "@@@fm  HPIIIIPH@@@HPIIIIPH  mf@@@"
    "Hfff@  HPIIIIPHPIPHPIIIIPH  @fffH"
    "@XXX@@@@@@@@@@@@@@@@@@@@@@@@@XXX@"
    "@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@";

// The second room appended. It is paired by position alone with AMBIENCE entry 1 and LOOKS entry
// 1, so moving a room means moving its entries in all three tables together.
constexpr char ROOM1[] =
    "@--------@@@@@------HuuH      H H"
    "@          @        HuuH      XXX"
    "@          _        HuuH      Iu@"
    "@          C        HuuH      mu@"
    "I   L             @ H@@H @    @uI"
    "X@@@@@@@          @ww@@ww@@@@@@XX"
    "@@@@@ F         @@@@@@@@@@       "
    "@@@fH F @     @     IuuI         "
    "=@@fm F F @m@ F     IuuI         "
    "ffff@ F F @@@ F     IuuI   *  Y  "
    "mXXX@@@@@@@@@@@@@@@@@@@@@@@@@@@@@"
    "@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@";

// The third room, index 2 in every table. What each character means is set by roomdef's parsing,
// so editing this text changes the map without changing the code that appends it.
constexpr char ROOM2[] =
    "@@@       !!!!!!!!!!!!!       Iu@"
    "uI        ZZZ   :   ZZZ SSSSS Iu@"
    "u@        ZZZ   :   ZZZ SPPPS Iu@"
    "u@        ZZZ   :   ZZZ SSSSS @u@"
    "X@@@@@@@  ZZZ   :   ZZZ       @uu"
    "    @@@   ZZZ   :   ZZZ       @XX"
    "wwwwv H   ZZZ   :   ZZZ  @@@   @@"
    "@@@@  H   @@@--@@@--@@@  uuu   H="
    "@@@v  H XX@@    l    @   uuu   Hf"
    "@@@   H @@@@         @   uuu Y Hf"
    "fH   LHX@@@@wwwwwwwww@wwwwwwwwmmm"
    "X@@@@@X@@@@@wwwwwwwww@wwwwwwww@@@";

// The fourth room, index 3. AMBIENCE gives it 8, the same value as rooms 2, 4 and 5.
constexpr char ROOM3[] =
    "@@vvvvvv@@vvvv@vvv@@vIvv@@v   @@@"
    "uuuI                 I        @@@"
    "uuuI                 I        @@@"
    "uuuI                 I      Y Iuu"
    "Xmmm           @@@ @ I @ @@@@@@XX"
    "@@           @  @  @ I @  ===@@  "
    "@@       @@@ @  @  H I H    ==@XX"
    "@@     @@@I@ H @@@ @@@@@ @@@  Hf@"
    "fH L @@  @I@ H @@@ H I H @@@  Hf@"
    "fH @@    @I@ H @@@ H I H @@@@ mf@"
    "X@@      @I@ H  I  H I H I    @ff"
    "@@wwwwwww@I@wwwwwwwwwwwwwwwwww@XX";

// The fifth room, index 4. Like every room here it has exactly 12 rows, the fewest that
// is_room_text accepts.
constexpr char ROOM4[] =
    "ffffff     IuuuI    @@@@@      @@"
    "mmmmmm    *IuuuI     | |       Iu"
    "@SSSS@   @@m@@@m@@   | |       Iu"
    "@SPPS@     IuuuI     | |     Y Iu"
    "@SPPS@     IuuuI    @@@@@  @@@@@X"
    "@SPPS@   @@m@@@m@@  @uuu@  @uuuuu"
    "@SPPS@     IuuuI    @@@@@  @@@@@@"
    "@SSSS@     IuuuI     | |   Hffff@"
    "@XXXX@@@@@@m@@@m@@@@@@@@@@@@@@@f@"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwww@ff"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwww@XX"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwww@@";

// The sixth and last room, index 5. bubblebattle recolours its water with the fighters' colours
// right after it is appended, so the water entries of LOOKS entry 5 are overwritten.
constexpr char ROOM5[] =
    "EEEEEEEEEE@ffffffffffffffffffffff"
    "EEEEEEEEEE@ffffmmmmmmmmmmmmmmmmmm"
    "EEEEEEEEEE@ffff@EEEEEEEEEEEEEEE@@"
    "EEEEEEEEEE@ffff@EEEEEEEEEEEEEEE@@"
    "EEEEEEEEEE@ffff@EEEEEEEEEEEEEEE@@"
    "EEEEEEEEEE@ffff@EEEEEEEEEEEEEEE@@"
    "EEEEEEEEEE@ffff@EEEEEEEEEEEEEEE@@"
    "EEEEEEEEEE@ffff@EEEEEEEEEEEEEEE@@"
    "EEEEEEEEEE@ffff@EEEEEEEEEEEEEEE@@"
    "EEEEEEEEEE@ffff@EEEEEEEEEEEEEEEww"
    "EEEEEEEEEE@^^^^@EEEEEEEEEEEEEEEww"
    "EEEEEEEEEE@EEEE@EEEEEEEEEEEEEEEww";

// This is the order the rooms are appended in. arena_add_rooms takes N from this array, and
// AMBIENCE and LOOKS must hold the same N entries or the call does not compile.
constexpr const char* ROOMS[] = {ROOM0, ROOM1, ROOM2, ROOM3, ROOM4, ROOM5};
// One ambience value per room, by index: room 0 gets 6, room 1 gets 0 and rooms 2 to 5 get 8. Each
// value goes unchanged into its RoomTemplate's ambience.
constexpr int AMBIENCE[] = {6, 0, 8, 8, 8, 8};
// Checked at compile time. With 12 rows of 33, N is 397 and N - 1 is 396, a multiple of 33 and at
// least the 12-row minimum. Dropping one character from any row makes 395, and the build fails.
static_assert(is_room_text(ROOM0) && is_room_text(ROOM1) && is_room_text(ROOM2) &&
              is_room_text(ROOM3) && is_room_text(ROOM4) && is_room_text(ROOM5));

// The look of each room. Side 0 is cool (white walls on blue and violet
// grounds), side 1 its warm complement (ivory on terracotta and plum).
constexpr RoomLook LOOKS[] = {
    // 0: the hall of one-way doors
    {.mid_right =
         {{{0.92f, 0.90f, 0.86f}, {1.00f, 0.45f, 0.35f},    // walls, edges
           {0.10f, 0.30f, 0.60f}, {0.55f, 0.15f, 0.40f},    // backdrop
           {0.10f, 0.55f, 0.70f}, {0.90f, 1.00f, 1.00f},    // water
           {0.90f, 0.25f, 0.45f}, {1.00f, 0.85f, 0.95f}}},  // special
     .left =
         {{{0.94f, 0.88f, 0.82f}, {0.30f, 0.70f, 0.75f},    // walls, edges
           {0.62f, 0.22f, 0.16f}, {0.16f, 0.28f, 0.45f},    // backdrop
           {0.12f, 0.50f, 0.62f}, {1.00f, 0.95f, 0.90f},    // water
           {0.20f, 0.65f, 0.70f}, {0.85f, 1.00f, 0.98f}}},  // special
    },
    // 1: the lamp gallery
    {.mid_right =
         {{{0.86f, 0.84f, 0.78f}, {1.00f, 0.70f, 0.30f},    // walls, edges
           {0.16f, 0.42f, 0.40f}, {0.08f, 0.20f, 0.24f},    // backdrop
           {0.10f, 0.50f, 0.65f}, {0.90f, 0.90f, 0.90f},    // water
           {0.95f, 0.55f, 0.20f}, {1.00f, 0.90f, 0.70f}}},  // special
     .left =
         {{{0.88f, 0.82f, 0.80f}, {0.65f, 0.55f, 1.00f},    // walls, edges
           {0.46f, 0.18f, 0.36f}, {0.22f, 0.08f, 0.20f},    // backdrop
           {0.12f, 0.46f, 0.62f}, {0.95f, 0.90f, 1.00f},    // water
           {0.30f, 0.45f, 0.95f}, {0.85f, 0.88f, 1.00f}}},  // special
    },
    // 2: the columns
    {.mid_right =
         {{{0.80f, 0.84f, 0.90f}, {0.95f, 0.95f, 1.00f},    // walls, edges
           {0.30f, 0.22f, 0.55f}, {0.12f, 0.08f, 0.26f},    // backdrop
           {0.10f, 0.45f, 0.75f}, {0.90f, 0.90f, 0.90f},    // water
           {0.98f, 0.80f, 0.20f}, {1.00f, 0.95f, 0.70f}}},  // special
     .left =
         {{{0.90f, 0.84f, 0.78f}, {1.00f, 0.96f, 0.90f},    // walls, edges
           {0.55f, 0.30f, 0.18f}, {0.26f, 0.12f, 0.08f},    // backdrop
           {0.12f, 0.42f, 0.68f}, {1.00f, 0.95f, 0.90f},    // water
           {0.30f, 0.60f, 0.95f}, {0.80f, 0.90f, 1.00f}}},  // special
    },
    // 3: the spike garden
    {.mid_right =
         {{{0.78f, 0.90f, 0.82f}, {1.00f, 1.00f, 0.92f},    // walls, edges
           {0.12f, 0.34f, 0.52f}, {0.05f, 0.14f, 0.26f},    // backdrop
           {0.08f, 0.48f, 0.70f}, {0.90f, 1.00f, 1.00f},    // water
           {0.95f, 0.42f, 0.55f}, {1.00f, 0.85f, 0.90f}}},  // special
     .left =
         {{{0.92f, 0.82f, 0.78f}, {1.00f, 0.95f, 0.90f},    // walls, edges
           {0.50f, 0.16f, 0.30f}, {0.24f, 0.06f, 0.16f},    // backdrop
           {0.10f, 0.44f, 0.66f}, {1.00f, 0.92f, 0.92f},    // water
           {0.35f, 0.80f, 0.62f}, {0.85f, 1.00f, 0.92f}}},  // special
    },
    // 4: the framed puzzle
    {.mid_right =
         {{{0.84f, 0.80f, 0.92f}, {1.00f, 0.94f, 1.00f},    // walls, edges
           {0.20f, 0.18f, 0.46f}, {0.08f, 0.06f, 0.22f},    // backdrop
           {0.12f, 0.40f, 0.78f}, {0.90f, 0.92f, 1.00f},    // water
           {0.30f, 0.85f, 0.75f}, {0.85f, 1.00f, 0.95f}}},  // special
     .left =
         {{{0.92f, 0.86f, 0.74f}, {1.00f, 0.98f, 0.90f},    // walls, edges
           {0.46f, 0.26f, 0.10f}, {0.22f, 0.10f, 0.04f},    // backdrop
           {0.12f, 0.42f, 0.70f}, {1.00f, 0.96f, 0.88f},    // water
           {0.88f, 0.35f, 0.55f}, {1.00f, 0.85f, 0.92f}}},  // special
    },
    // 5: the black gallery at the end (water: the fighters' colours)
    {.mid_right =
         {{{0.90f, 0.90f, 0.94f}, {1.00f, 1.00f, 1.00f},    // walls, edges
           {0.06f, 0.06f, 0.14f}, {0.02f, 0.02f, 0.06f},    // backdrop
           {0.00f, 0.50f, 0.75f}, {1.00f, 1.00f, 1.00f},    // water
           {0.80f, 0.80f, 0.95f}, {1.00f, 1.00f, 1.00f}}},  // special
     .left =
         {{{0.94f, 0.90f, 0.88f}, {1.00f, 1.00f, 1.00f},    // walls, edges
           {0.14f, 0.06f, 0.08f}, {0.06f, 0.02f, 0.03f},    // backdrop
           {0.00f, 0.50f, 0.75f}, {1.00f, 1.00f, 1.00f},    // water
           {0.95f, 0.82f, 0.70f}, {1.00f, 1.00f, 1.00f}}},  // special
    },
};

}  // namespace

// Writes the arena into mapgen in a fixed order: mapdef_start, then name and author, then the
// rooms, with the water override last.
void bubblebattle() {
  mapdef_start();
  mapgen.map_name = "ONE WAY FUNCTION";
  mapgen.map_author = "the vintrelplus team";
  // Appends the six rooms in table order; each takes its text, its ambience and both palettes from
  // LOOKS.
  arena_add_rooms(ROOMS, AMBIENCE, LOOKS);
  // This must follow arena_add_rooms, because arena_add_room assigns whole palettes from LOOKS and
  // would overwrite the water colours set here if it ran later. Index 5 names ROOM5 as the sixth
  // room appended here, so adding a room before it means changing this index.
  arena_fighter_water(mapgen.room_templates[5]);
}
