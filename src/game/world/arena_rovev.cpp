// "ROVEV EVORAZ": one court in front of a crowd, played for points by
// throwing swords into the other fighter's fountain. Its colours are drawn
// afresh for every match.

#include "game/world/arena_kit.h"
#include "game/world/arena_rules.h"
#include "qor/util/rnd.h"
#include "qor/util/sine.h"

namespace {

constexpr char ROOM0[] =
    "@@@iiiiiiiiiiiiiiiiiiiiiiiiiii@@@"
    "@@@iiiiiiiiiiiiiiiiiiiiiiiiiii@@@"
    "qqqZZZZZZZZZZZZZZZZZZZZZZZZZZZqqq"
    "XXX() | H # :       :   H | ()XXX"
    "@@2~~ | H   : #  #  : # H | ~~1@@"
    "@@2~~ | H   :       :   H | ~~1@@"
    "@@2~~ |@@@  @  @@@  @  @@@| ~~1@@"
    "@@2~~ |@@@ #l  @*@  l  @@@| ~~1@@"
    "@@2~~ |@@@    #@X@ #  #@@@| ~~1@@"
    "@@@~~ |@@@     @@@     @@@| ~~@@@"
    "@@@~~ |@@@ sAs     sAs @@@| ~~@@@"
    "@@@~~ |@@@WWWWWWWWWWWWW@@@| ~~@@@"
    // Foundations below the court; the builder reads 12 rows only.
    "@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@"
    "@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@";
static_assert(is_room_text(ROOM0));

// base + amp * sine at three angles 120 degrees apart: a colour of the hue wheel.
Rgb wheel(float base, float amp, int degrees) {
  return {base + amp * sine_deg(degrees), base + amp * sine_deg(degrees + 120),
          base + amp * sine_deg(degrees + 240)};
}

// A random hue a for the walls, its opposite for the edges, a quarter turn
// further for the backdrop, and the walls' hue turned by 120 degrees for the
// decorations. The court is the middle room, so only side 0 is ever seen.
Palette random_palette() {
  const int a = rnd(0, 359);
  Palette p = ROOM_DEFAULT_PALETTE;
  auto at = [&p](PaletteColour c) -> Rgb& { return p.c[static_cast<int>(c)]; };
  at(PaletteColour::colour1) = wheel(0.5f, 0.5f, a);
  at(PaletteColour::colour2) = wheel(0.6f, 0.4f, a + 180);
  at(PaletteColour::colourbg) = wheel(0.5f, 0.5f, a + 270);
  at(PaletteColour::colourbg2) = {0.0f, 0.0f, 0.0f};
  at(PaletteColour::colourspecial) = wheel(0.5f, 0.5f, a + 120);
  at(PaletteColour::colourspecial2) = {0.0f, 0.0f, 0.0f};
  return p;
}

}  // namespace

void basketsword() {
  mapdef_start();
  mapgen.map_name = "ROVEV EVORAZ";
  arena_set_field(ArenaField::no_vintrel_goal, 1);
  arena_set_field(ArenaField::score_target, 7);
  arena_set_field(ArenaField::sword_limit, 2);
  roomdef(ROOM0);
  mapgen.room_templates[0].palette[0] = random_palette();
  if (mapgen.cheer) mapgen.cheer(0.75f);
}
