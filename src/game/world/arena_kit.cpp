#include "game/world/arena_kit.h"

namespace {

Rgb fighter_rgb(int fighter) {
  const Rgba c = game_player_colour(fighter, 0);
  return {c.r, c.g, c.b};
}

constexpr int WATER = static_cast<int>(PaletteColour::colourwater);
constexpr int WATER_HI = static_cast<int>(PaletteColour::colourwaterh);

}  // namespace

RoomTemplate& arena_add_room(const char* text, int ambience, const RoomLook& look) {
  roomdef(text);
  RoomTemplate& room = mapgen.room_templates[static_cast<std::size_t>(mapgen.roomdef_count - 1)];
  room.ambience = ambience;
  room.palette[0] = look.mid_right;
  room.palette[1] = look.left;
  return room;
}

void arena_fighter_water(RoomTemplate& room) {
  room.palette[0].c[WATER] = fighter_rgb(1);
  room.palette[1].c[WATER] = fighter_rgb(0);
  room.palette[0].c[WATER_HI] = {1.0f, 1.0f, 1.0f};
  room.palette[1].c[WATER_HI] = {1.0f, 1.0f, 1.0f};
}
