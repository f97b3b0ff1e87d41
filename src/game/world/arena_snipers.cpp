// "SPIKE SNIPERS": a fortress in the rain, with spikes dropping from every
// ceiling and a drowned keep at each end.

#include "game/world/arena_kit.h"

namespace {

// Middle slot of a 297-column map ((5-1)*2*33+33 with five rooms). The 'O' at text column 17 lands
// at map column 149, just past the centre 148.5, so west_half gives 0. '(' and ')' get past_middle
// 0, because 148+33 = 181 lies beyond the slot's last column 164. '_' lays a ceiling directly
// above the 'c' chandelier at column 16.
constexpr char ROOM0[] =
    "@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@"
    "@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@"
    "@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@"
    "                @                "
    " (---------)    _O   (---------) "
    " I    K    I    c    I    K    I "
    "@@@@@@X@@@@@         @@@@@X@@@@@@"
    "@@ ======= @=       =@ ======= @@"
    "@@==  x  ==@==+   +==@==  x  ==@@"
    "@@=   x   =@@@@@@@@@@@=   x   =@@"
    "@@wwwwwwwww@@@@@@@@@@@wwwwwwwww@@"
    "@@wwwwwwwww@@@@@@@@@@@wwwwwwwww@@";

// 'v' lays hanging spikes at frame 2, while 'X' keeps the frame from its template or placed action
// and takes the pattern byte as param. 'Q' picks frame 70 or 71 from bit 2 of its pattern byte.
// Row 4 flanks the 'HH' column with '*' sword spawns (value 2) and 'K' hazards (value 3).
constexpr char ROOM1[] =
    "@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@"
    "@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@"
    "@@@@@   vv     v@@@@@@v          "
    " v=v              HH             "
    "  =           #K**HH**K        # "
    "# = #   Q Q    X@@HH@@X      Q  #"
    "@@@@@@@@@K@@   @@@HH@@@    @@@@@@"
    "@@@@@@@@@@@@      HH       @@@@@@"
    "@@@@@@@@@@@@@     HH      @@@@@@@"
    "@@@@@@@@@@@@@@@mmm@@mmm@@@@@@@@@@"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww@"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww@";

// '+' picks frame 93, 94 or 95 at random on every build, so its look is not fixed per position the
// way pattern-based cells are.
constexpr char ROOM2[] =
    "@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@"
    "@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@"
    "@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@"
    "#@@@@@@@@|ZZ|          # #       "
    "    vvv  |ZZ|                   #"
    "  +  *#  |ZZ|   QK    QK   #     "
    "@@@@@@@@@@@@@   m@@@@@m@@@@@XXX@@"
    "@@@@@@@@@@@@@   :     :qK@@@@@@@@"
    "@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@"
    "@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww";

// '.' has no rule and lays an empty tile, like a space. The '~~' shaft below '()' starts under
// cells with non-zero frames, so no cap grows. Its row-parity param runs 1, 0, 1, 0, 1 down rows 5
// to 9.
constexpr char ROOM3[] =
    "@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@"
    "@@@@@@@@@@@@@K:K  __  K:K  @@@@@@"
    " l    .   x  K:K  CC  K:K    l @@"
    "          x x :   AA   :         "
    "        @   x :   ()   :     @   "
    "@@--@@--@   mX@Xm ~~ mX@Xm   @   "
    "@@      @         ~~        @@@@@"
    "@@wwwwww@@@@@@@@@@~~@@@@@@@@@@@@@"
    "@@wwwwww@@@@@@@@@@~~@@@@@@@@@@@@@"
    "@@wwwwwwww@@@@@@@@~~@@@@@@@@ww@@@"
    "@@wwwwwwwwwwwwwwwwwwwwwwwwwwwwwww"
    "@@wwwwwwwwwwwwwwwwwwwwwwwwwwwwwww";

// 'T', 't' and 's' on row 10 lay tentacles 4, 3 and 2 cells tall that end at that row. 'T' at
// column 0 fills rows 7 to 10 with frames 35, 43, 51, 59, overwriting blanks laid earlier. Its
// param is 0, from map column 0 on the left copy or 296 on the right.
constexpr char ROOM4[] =
    "@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@"
    "@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@"
    "@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@"
    "                                @"
    "                                 "
    "                          @@@@@@@"
    "                          @v@v@v@"
    "                          @K@K@K@"
    "      ^^^^^^^^^^^^^^^^@@@@@K@K@K@"
    "      EEEEEEEEEEEEEEEEEEEE@K@K@K@"
    "TTtss EEEEEEEEEEEEEEEEEEEE@@@@@@@"
    "WWWWWWEEEEEEEEEEEEEEEEEEEE@@@@@@@";

// Five entries each, matched by index.
constexpr const char* ROOMS[] = {ROOM0, ROOM1, ROOM2, ROOM3, ROOM4};
// The first four rooms share one ambience value; the end room has another.
constexpr int AMBIENCE[] = {9, 9, 9, 9, 0};
static_assert(is_room_text(ROOM0) && is_room_text(ROOM1) && is_room_text(ROOM2) &&
              is_room_text(ROOM3) && is_room_text(ROOM4));

// The look of each room. Side 0 is slate under a cold blue rain, side 1
// the mossy wall of the fortress under a green storm.
constexpr RoomLook LOOKS[] = {
    // 0: the gatehouse
    {.mid_right =
         {{{0.58f, 0.62f, 0.70f}, {0.82f, 0.88f, 0.96f},    // walls, edges
           {0.22f, 0.27f, 0.36f}, {0.10f, 0.13f, 0.20f},    // backdrop
           {0.08f, 0.30f, 0.45f}, {0.75f, 0.85f, 0.95f},    // water
           {0.95f, 0.70f, 0.35f}, {1.00f, 0.78f, 0.45f}}},  // special
     .left =
         {{{0.56f, 0.64f, 0.60f}, {0.80f, 0.94f, 0.84f},    // walls, edges
           {0.19f, 0.29f, 0.26f}, {0.08f, 0.15f, 0.13f},    // backdrop
           {0.06f, 0.30f, 0.34f}, {0.78f, 0.92f, 0.86f},    // water
           {1.00f, 0.62f, 0.30f}, {1.00f, 0.72f, 0.40f}}},  // special
    },
    // 1: the sniper ledges
    {.mid_right =
         {{{0.54f, 0.58f, 0.68f}, {0.78f, 0.86f, 0.98f},    // walls, edges
           {0.25f, 0.30f, 0.42f}, {0.12f, 0.15f, 0.24f},    // backdrop
           {0.06f, 0.28f, 0.46f}, {0.78f, 0.86f, 0.96f},    // water
           {0.90f, 0.65f, 0.35f}, {1.00f, 0.80f, 0.50f}}},  // special
     .left =
         {{{0.52f, 0.60f, 0.56f}, {0.78f, 0.92f, 0.80f},    // walls, edges
           {0.23f, 0.33f, 0.28f}, {0.10f, 0.17f, 0.14f},    // backdrop
           {0.05f, 0.28f, 0.32f}, {0.80f, 0.92f, 0.85f},    // water
           {0.95f, 0.58f, 0.30f}, {1.00f, 0.70f, 0.40f}}},  // special
    },
    // 2: the banner hall
    {.mid_right =
         {{{0.60f, 0.60f, 0.68f}, {0.86f, 0.86f, 0.96f},    // walls, edges
           {0.23f, 0.25f, 0.37f}, {0.11f, 0.12f, 0.22f},    // backdrop
           {0.06f, 0.26f, 0.44f}, {0.80f, 0.85f, 0.95f},    // water
           {0.75f, 0.22f, 0.25f}, {1.00f, 0.70f, 0.50f}}},  // special
     .left =
         {{{0.58f, 0.62f, 0.58f}, {0.84f, 0.92f, 0.84f},    // walls, edges
           {0.21f, 0.31f, 0.28f}, {0.10f, 0.16f, 0.14f},    // backdrop
           {0.05f, 0.27f, 0.30f}, {0.80f, 0.90f, 0.85f},    // water
           {0.68f, 0.20f, 0.36f}, {1.00f, 0.65f, 0.55f}}},  // special
    },
    // 3: the chandelier court
    {.mid_right =
         {{{0.62f, 0.64f, 0.72f}, {1.00f, 0.86f, 0.60f},    // walls, edges
           {0.29f, 0.31f, 0.43f}, {0.14f, 0.14f, 0.24f},    // backdrop
           {0.06f, 0.30f, 0.48f}, {0.80f, 0.88f, 0.98f},    // water
           {0.95f, 0.72f, 0.40f}, {1.00f, 0.85f, 0.60f}}},  // special
     .left =
         {{{0.60f, 0.66f, 0.62f}, {1.00f, 0.80f, 0.56f},    // walls, edges
           {0.27f, 0.36f, 0.31f}, {0.12f, 0.18f, 0.15f},    // backdrop
           {0.05f, 0.30f, 0.34f}, {0.82f, 0.92f, 0.86f},    // water
           {1.00f, 0.64f, 0.36f}, {1.00f, 0.78f, 0.55f}}},  // special
    },
    // 4: the drowned keep (water: the fighters' colours)
    {.mid_right =
         {{{0.50f, 0.54f, 0.66f}, {0.80f, 0.84f, 1.00f},    // walls, edges
           {0.16f, 0.18f, 0.30f}, {0.06f, 0.07f, 0.15f},    // backdrop
           {0.00f, 0.50f, 0.75f}, {1.00f, 1.00f, 1.00f},    // water
           {0.75f, 0.80f, 1.00f}, {0.90f, 0.92f, 1.00f}}},  // special
     .left =
         {{{0.48f, 0.58f, 0.54f}, {0.80f, 0.98f, 0.86f},    // walls, edges
           {0.13f, 0.23f, 0.20f}, {0.05f, 0.11f, 0.10f},    // backdrop
           {0.00f, 0.50f, 0.75f}, {1.00f, 1.00f, 1.00f},    // water
           {0.78f, 1.00f, 0.85f}, {0.90f, 1.00f, 0.92f}}},  // special
    },
};

}  // namespace

void bigsmelly() {
  mapdef_start();
  mapgen.map_name = "SPIKE SNIPERS";
  arena_add_rooms(ROOMS, AMBIENCE, LOOKS);
  // roomdef resets on_plot to null, so these assignments come after the rooms are added.
  // mapgen_plot_room calls on_plot once per slot, after placing and finishing it. Brickwall
  // therefore runs for slots 1 and 7 (room 3) and 0 and 8 (room 4), turning about one in three
  // frame-0 cells into a background brick, frame 45, with random mirroring.
  mapgen.room_templates[3].on_plot = brickwall;
  mapgen.room_templates[4].on_plot = brickwall;
  arena_fighter_water(mapgen.room_templates[4]);
}
