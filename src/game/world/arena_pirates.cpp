// "PIRATES": a raid across a harbour, from the great cabin of a ship over
// its decks and the quay to a cove at either end.

#include "game/world/arena_kit.h"

namespace {

// Read as 12 rows of 33 characters, each picking a rule from mapgen's character table. Laid
// unmirrored in the middle slot, its 'O' at text column 9 lands at map column 5*33+9 = 174. That
// is left of the centre 181.5 of an 11-slot map, so the sky glow gets param 1.
constexpr char ROOM0[] =
    " |fffff|    =       =    |fffff| "
    " |fffff| O =A=     =A=   |fffff| "
    " |fffff|    =  ===  =    |fffff| "
    " |fffff|  uuuuuuuuuuuuu  |fffff| "
    " |fffff|  uuuuuuuuuuuuu  |fffff| "
    " |fffff|   F l === l F   |fffff| "
    "@@@@@@@@@  F   ===   F  @@@@@@@@@"
    "@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@"
    "@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@"
    "@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@"
    "@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@"
    "@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@";

// Each later room is laid twice, unmirrored on the left and mirrored on the right, so text column
// 32 faces the middle in both copies. Column-based params then differ: the ')' at row 7, column 13
// lands at map column 145 on the left (past_middle 0) and at 198+19 = 217 on the right, beyond
// 181+33 = 214 (past_middle 1).
constexpr char ROOM1[] =
    "~~~~~!uuuuuuu                    "
    "~~~~~!!!!!!!!                    "
    "~~~~~uuuuuuuu             O      "
    "~~~@@uuuuuuuu                    "
    "===@@@uuuuuuu                    "
    "uuu@@@@@@@@@@  @@  =============="
    "@@@@uuuuuuuuu      @@@@@@@@@@@@@@"
    "uuuuuuuuuuuuu)      F  F  F  F  @"
    "uAuuuAuuuAuuu~      F  F  F  F A@"
    "uuuuuuuuuuuuu~      F  F  F  F  @"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww@"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww@";

// 'N' at row 3, column 14 lays a 2 x 3 picture (frames 68, 69, 76, 77, 84, 85) over rows 0 to 2,
// which were laid first. On the left copy its second column is text column 13 with param 1. On the
// mirrored copy, at map column 249, slot 7 is not below the room count 6, so that column is 250
// and param is 255.
constexpr char ROOM2[] =
    "=              I  ~~~~~~~~~~~~~~~"
    "u          O   I- ~~~~~~~~~~~~~~~"
    "u @   =        Il ~~~~~~~~~~~~~~~"
    "u @@@@@@      NI  ~~~~~~~~~~~~~~~"
    "u @uuuuu@uuuuuuuuu===|||=====|||="
    "u @uuuuu@uuuuuuuuuuuu|~|uuuuu|~|u"
    "=  @uuu@uu@@@@@@@@@@@@@@@@@@@@@@@"
    "    @@@uu@uuuuuuuuuuuuuuuuuuuuuuu"
    "  uuuuuu@uAuuuAuuuAuuuAuuuAuuuAuu"
    "  @@@@@@uuuuuuuuuuuuuuuuuuuuuuuuu"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww";

// Three 'K' hazard spawns (value 3) on row 8 sit over two 'X' spikes with a gap between them, and
// row 10 holds an 'm' mine under the gap. 'C' chandeliers take value 30 and 'c' ones value 5.
constexpr char ROOM3[] =
    ": : : :I:_:_:_:_:_:_ _:_:_:_:@@@@"
    "Z-Z-Z-ZIl lClclClclC clClclCluuuu"
    "uuuuuuuIuuuuuuuuuuuuuuuuuuuuuuuuu"
    "uuuuuuuIuuuuuuuuuuuuuuuuuuuuuuuuu"
    "uuuuuuuIuuuuuuuuuuuuuuuuuuuuuuuuu"
    "@@@@uuuIuuuuuuuuuuuuuuuuuuuuuuuuu"
    "@uu@@@@@@@@@@@@@@@@uuu@@@@@@@@@@@"
    "@muuuuuuuuuuuuuuuu@uuu@uuuuuuuuu@"
    " @muuuuAu~uAu~uAuu@KKK@uuAu~uAuu@"
    "  @muuuuu~uuu~uuuu@X X@uuuu~uuuu@"
    "   @mmmmm~mmm~mmmm@@m@@mmmm~mmmm@"
    "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW";

// '=' and 'q' take the pattern byte as param. It mixes slot, row and placed column, so the two
// copies of this room get different params.
constexpr char ROOM4[] =
    "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~"
    "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~"
    "================================="
    "uuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuu"
    "uuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuu"
    "@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@"
    "FF F F  FFFF F FF FFFFFF F FOF F "
    "qq q q  qqqq q qq qqqqqq q q q q "
    "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~"
    "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~"
    "                                 "
    "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW";

// The outermost room: in slots 0 and 10 its text column 0 lands on map columns 0 and 362, the
// map's edges. Its 'O' glow therefore gets west_half 1 on the left and 0 on the right.
constexpr char ROOM5[] =
    "O                     ~~~~~~~~~~~"
    "                      ~~~~~~~~~~~"
    "                      ==========="
    "                      uuuuuuuuuuu"
    "              @@@@@@@@@@@@@@uuuuu"
    "              uuuuuuuuuuuuu@uuu@@"
    "^^^^^^^^^^^^^^^^^^^^^^^^^^^@@@@@@"
    "EEEEEEEEEEEEEEEEEEEEEEEEEEE@@@@@@"
    "EEEEEEEEEEEEEEEEEEEEEEEEEEEEE@@@@"
    "EEEEEEEEEEEEEEEEEEEEEEEEEEEEEE@@@"
    "EEEEEEEEEEEEEEEEEEEEEEEEEEEEEEE@@"
    "EEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEE@";

// ROOMS, AMBIENCE and LOOKS hold six entries each, matched by index.
constexpr const char* ROOMS[] = {ROOM0, ROOM1, ROOM2, ROOM3, ROOM4, ROOM5};
constexpr int AMBIENCE[] = {0, 1, 2, 0, 3, 4};
// Evaluated at compile time, so a text that is_room_text rejects stops the build.
static_assert(is_room_text(ROOM0) && is_room_text(ROOM1) && is_room_text(ROOM2) &&
              is_room_text(ROOM3) && is_room_text(ROOM4) && is_room_text(ROOM5));

// The look of each room. Side 0 is the harbour by day, side 1 the same
// harbour in the evening.
constexpr RoomLook LOOKS[] = {
    // 0: the great cabin
    {.mid_right =
         {{{0.75f, 0.75f, 0.75f}, {1.00f, 1.00f, 1.00f},    // walls, edges
           {0.25f, 0.25f, 0.25f}, {0.10f, 0.10f, 0.10f},    // backdrop
           {0.00f, 0.50f, 0.75f}, {0.90f, 0.90f, 0.90f},    // water
           {0.00f, 0.50f, 0.75f}, {0.90f, 0.90f, 0.90f}}},  // special
     .left =
         {{{0.78f, 0.70f, 0.62f}, {1.00f, 0.92f, 0.80f},    // walls, edges
           {0.30f, 0.20f, 0.22f}, {0.12f, 0.07f, 0.10f},    // backdrop
           {0.05f, 0.42f, 0.66f}, {0.95f, 0.88f, 0.80f},    // water
           {0.25f, 0.40f, 0.75f}, {1.00f, 0.85f, 0.70f}}},  // special
    },
    // 1: the quay
    {.mid_right =
         {{{0.80f, 0.62f, 0.42f}, {1.00f, 0.90f, 0.66f},    // walls, edges
           {0.22f, 0.38f, 0.55f}, {0.10f, 0.18f, 0.30f},    // backdrop
           {0.00f, 0.45f, 0.65f}, {0.85f, 0.95f, 1.00f},    // water
           {0.95f, 0.78f, 0.40f}, {1.00f, 0.95f, 0.80f}}},  // special
     .left =
         {{{0.78f, 0.56f, 0.42f}, {1.00f, 0.82f, 0.62f},    // walls, edges
           {0.36f, 0.26f, 0.42f}, {0.16f, 0.10f, 0.22f},    // backdrop
           {0.05f, 0.36f, 0.58f}, {1.00f, 0.88f, 0.78f},    // water
           {1.00f, 0.62f, 0.32f}, {1.00f, 0.80f, 0.60f}}},  // special
    },
    // 2: the main deck
    {.mid_right =
         {{{0.66f, 0.50f, 0.36f}, {0.98f, 0.84f, 0.58f},    // walls, edges
           {0.30f, 0.45f, 0.58f}, {0.14f, 0.22f, 0.34f},    // backdrop
           {0.00f, 0.40f, 0.62f}, {0.90f, 0.97f, 1.00f},    // water
           {0.90f, 0.70f, 0.40f}, {1.00f, 0.95f, 0.85f}}},  // special
     .left =
         {{{0.66f, 0.46f, 0.36f}, {1.00f, 0.78f, 0.56f},    // walls, edges
           {0.48f, 0.30f, 0.36f}, {0.22f, 0.12f, 0.20f},    // backdrop
           {0.06f, 0.32f, 0.52f}, {1.00f, 0.85f, 0.75f},    // water
           {1.00f, 0.58f, 0.30f}, {1.00f, 0.78f, 0.55f}}},  // special
    },
    // 3: below decks
    {.mid_right =
         {{{0.72f, 0.52f, 0.34f}, {1.00f, 0.80f, 0.42f},    // walls, edges
           {0.32f, 0.20f, 0.14f}, {0.14f, 0.08f, 0.06f},    // backdrop
           {0.05f, 0.32f, 0.42f}, {0.80f, 0.90f, 0.85f},    // water
           {0.85f, 0.25f, 0.22f}, {1.00f, 0.75f, 0.50f}}},  // special
     .left =
         {{{0.66f, 0.50f, 0.40f}, {1.00f, 0.72f, 0.48f},    // walls, edges
           {0.30f, 0.16f, 0.20f}, {0.12f, 0.06f, 0.10f},    // backdrop
           {0.08f, 0.28f, 0.40f}, {0.85f, 0.85f, 0.90f},    // water
           {0.70f, 0.22f, 0.40f}, {1.00f, 0.70f, 0.60f}}},  // special
    },
    // 4: the gangway over the surf
    {.mid_right =
         {{{0.56f, 0.62f, 0.70f}, {0.86f, 0.95f, 1.00f},    // walls, edges
           {0.10f, 0.24f, 0.38f}, {0.04f, 0.10f, 0.20f},    // backdrop
           {0.00f, 0.38f, 0.62f}, {0.90f, 1.00f, 1.00f},    // water
           {0.55f, 0.78f, 0.95f}, {0.80f, 0.92f, 1.00f}}},  // special
     .left =
         {{{0.58f, 0.56f, 0.68f}, {0.95f, 0.86f, 0.95f},    // walls, edges
           {0.20f, 0.16f, 0.36f}, {0.08f, 0.05f, 0.18f},    // backdrop
           {0.05f, 0.28f, 0.52f}, {0.95f, 0.90f, 1.00f},    // water
           {0.85f, 0.62f, 0.85f}, {1.00f, 0.82f, 0.92f}}},  // special
    },
    // 5: the cove at the end (sunrise / sunset)
    {.mid_right =
         {{{0.82f, 0.72f, 0.60f}, {1.00f, 0.94f, 0.78f},    // walls, edges
           {0.52f, 0.38f, 0.40f}, {0.22f, 0.16f, 0.24f},    // backdrop
           {0.10f, 0.50f, 0.75f}, {1.00f, 0.95f, 0.90f},    // water
           {1.00f, 0.80f, 0.50f}, {1.00f, 0.88f, 0.62f}}},  // special
     .left =
         {{{0.80f, 0.64f, 0.56f}, {1.00f, 0.84f, 0.70f},    // walls, edges
           {0.55f, 0.28f, 0.30f}, {0.24f, 0.10f, 0.18f},    // backdrop
           {0.12f, 0.38f, 0.62f}, {1.00f, 0.85f, 0.75f},    // water
           {1.00f, 0.58f, 0.32f}, {1.00f, 0.72f, 0.45f}}},  // special
    },
};

}  // namespace

// ARENAS entry 0: mapgen_init calls it, then mapgen_build_map lays the rooms it defines.
void mapdef1() {
  // Rule fields 102..112 are zeroed and sword_limit is set to 4. This arena changes none of them,
  // so score_target and no_vintrel_goal stay 0.
  mapdef_start();
  mapgen.map_name = "PIRATES";
  // Must follow mapdef_start, which empties room_templates and roomdef_count.
  arena_add_rooms(ROOMS, AMBIENCE, LOOKS);
}
