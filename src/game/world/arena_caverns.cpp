// "SWORD CAVERNS": an unarmed fight through caves full of swords, out to
// a cave mouth under the open sky.

#include "game/world/arena_kit.h"
#include "game/world/arena_rules.h"

namespace {

constexpr char ROOM0[] =
    "v@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@vv"
    " v v v@@@@@@@@@@@@@@@@@v@@@v@vv  "
    "       v@v@@@v@@v@@vv@   v       "
    "          v    v    v            "
    "  +  +           |        +  +   "
    "@@@@@@@          |        @@@@@@@"
    "@@@vvvv         ||        vv v@@@"
    "@@v ~  @ +  *  +|| +*  + @    v@@"
    "vv  ~   @@@m@@@@@@@@@m@@@      vv"
    "    ~     @K@ v@@@v@@K@@         "
    "    ~     @X@  v@v  @X@          "
    "wwwwwwwwww@@@wwwwwww@@@wwwwwwwwww";

constexpr char ROOM1[] =
    "@@@@@@vvv@@@@vv@@@vv@@@@vvvvv@@@@"
    "Hvvvv@   vvvv  v@v  v@@v     vvv@"
    "H    v               vv         v"
    "H    X  *+      ~~   ~~          "
    "H    @ @@@@   *+~~ * ~~ *+  + +  "
    "H *          !!!~~!!!~~!!! @@@@@@"
    "@@@@+ *+ * +  : ~~ : ~~ :  ==@@@@"
    "---@!!!!!!!!  : ~~ : ~~ :  ==@@@@"
    " A @ @----@   : ~~ : ~~ :   ==@@@"
    "---@ @    @   : ~~ : ~~ :   ==@@@"
    "XXX@XXXXXXXXXXXXXXXXXXXXXXXXXX@@@"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwww@@@";

constexpr char ROOM2[] =
    "       ==@~~@@@~~v@@~~v@@~~@vvv@@"
    "     === @~~   ~~   ~~   ~~    HH"
    "   == =   ~~+* ~~   ~~+* ~~    HH"
    "===   =  K~~@@@~~ * ~~@@@~~    HH"
    "  =  =    ~~   ~~@@@~~   ~~   @HH"
    " =   =    ~~ *+~~   ~~ *+~~   @HH"
    "@@@@@@XXXm~~@@@~~+*+~~@@@~~mmm@@@"
    "         @~~   ~~@@@~~   ~~ F @--"
    "         @~~ * ~~   ~~+* ~~ F @ A"
    "         @~~@@@~~+* ~~@@@~~ F @--"
    "TtTTttTTT@~~   ~~@@@~~   ~~ F @XX"
    "WWWWWWWWW@wwwwwwwwwwwwwwwwwwwwwww";

constexpr char ROOM3[] =
    "@@@@@@@@@@@@@@@@@@Z||||Z         "
    "@@@@@@@@@@@@@@@vvvZ||||Z         "
    "@@@@@@@@vvvvvvv    Z||Z          "
    "vvvvvvvv            ~~         =="
    "                    ~~     ======"
    "                  q ~~ q  = == =="
    "                  @@~~@@  @ @@ @@"
    "                   @~~@   @-@@-@@"
    "                   @~~@   @ @@ @@"
    "                   @~~@          "
    "ttTTTTTtTTttTTttTTt@^^@ttTtTttTtt"
    "WWWWWWWWWWWWWWWWWWW@EE@WWWWWWWWWW";

constexpr const char* ROOMS[] = {ROOM0, ROOM1, ROOM2, ROOM3};
constexpr int AMBIENCE[] = {5, 5, 5, 7};
static_assert(is_room_text(ROOM0) && is_room_text(ROOM1) && is_room_text(ROOM2) &&
              is_room_text(ROOM3));

// The look of each room. Side 0 is ochre rock under green glow, side 1
// the same rock under a cold blue crystal light.
constexpr RoomLook LOOKS[] = {
    // 0: the sword hall
    {.mid_right =
         {{{0.80f, 0.50f, 0.20f}, {1.00f, 0.74f, 0.70f},    // walls, edges
           {0.00f, 0.60f, 0.25f}, {0.00f, 0.25f, 0.50f},    // backdrop
           {0.00f, 0.50f, 0.75f}, {0.90f, 0.90f, 0.90f},    // water
           {0.00f, 0.50f, 0.75f}, {0.90f, 0.90f, 0.90f}}},  // special
     .left =
         {{{0.78f, 0.46f, 0.26f}, {1.00f, 0.72f, 0.78f},    // walls, edges
           {0.00f, 0.45f, 0.55f}, {0.12f, 0.18f, 0.55f},    // backdrop
           {0.00f, 0.42f, 0.78f}, {0.85f, 0.90f, 1.00f},    // water
           {0.10f, 0.45f, 0.80f}, {0.85f, 0.90f, 1.00f}}},  // special
    },
    // 1: the deep galleries
    {.mid_right =
         {{{0.72f, 0.46f, 0.24f}, {1.00f, 0.80f, 0.55f},    // walls, edges
           {0.10f, 0.50f, 0.32f}, {0.05f, 0.22f, 0.40f},    // backdrop
           {0.00f, 0.45f, 0.65f}, {0.88f, 0.95f, 0.90f},    // water
           {0.20f, 0.70f, 0.50f}, {0.80f, 1.00f, 0.85f}}},  // special
     .left =
         {{{0.70f, 0.42f, 0.30f}, {1.00f, 0.74f, 0.66f},    // walls, edges
           {0.05f, 0.40f, 0.48f}, {0.16f, 0.14f, 0.48f},    // backdrop
           {0.02f, 0.38f, 0.70f}, {0.85f, 0.90f, 1.00f},    // water
           {0.30f, 0.50f, 0.85f}, {0.85f, 0.88f, 1.00f}}},  // special
    },
    // 2: the underground river
    {.mid_right =
         {{{0.66f, 0.50f, 0.30f}, {0.98f, 0.86f, 0.60f},    // walls, edges
           {0.05f, 0.42f, 0.40f}, {0.02f, 0.18f, 0.32f},    // backdrop
           {0.00f, 0.50f, 0.62f}, {0.85f, 1.00f, 0.95f},    // water
           {0.75f, 0.55f, 0.20f}, {1.00f, 0.90f, 0.60f}}},  // special
     .left =
         {{{0.64f, 0.44f, 0.34f}, {0.98f, 0.78f, 0.70f},    // walls, edges
           {0.06f, 0.32f, 0.48f}, {0.10f, 0.12f, 0.40f},    // backdrop
           {0.00f, 0.40f, 0.72f}, {0.85f, 0.92f, 1.00f},    // water
           {0.62f, 0.45f, 0.72f}, {0.95f, 0.85f, 1.00f}}},  // special
    },
    // 3: the cave mouth under open sky (water: the fighters' colours)
    {.mid_right =
         {{{0.78f, 0.54f, 0.30f}, {1.00f, 0.86f, 0.62f},    // walls, edges
           {0.35f, 0.62f, 0.78f}, {0.18f, 0.36f, 0.60f},    // backdrop
           {0.00f, 0.50f, 0.75f}, {1.00f, 1.00f, 1.00f},    // water
           {0.95f, 0.80f, 0.40f}, {1.00f, 0.95f, 0.80f}}},  // special
     .left =
         {{{0.76f, 0.48f, 0.36f}, {1.00f, 0.80f, 0.70f},    // walls, edges
           {0.55f, 0.45f, 0.70f}, {0.28f, 0.22f, 0.52f},    // backdrop
           {0.00f, 0.50f, 0.75f}, {1.00f, 1.00f, 1.00f},    // water
           {1.00f, 0.62f, 0.45f}, {1.00f, 0.85f, 0.75f}}},  // special
    },
};

}  // namespace

void mapdef2() {
  mapdef_start();
  mapgen.map_name = "SWORD CAVERNS";
  arena_set_field(ArenaField::karate, 1);
  arena_add_rooms(ROOMS, AMBIENCE, LOOKS);
  arena_fighter_water(mapgen.room_templates[3]);
}
