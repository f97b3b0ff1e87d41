/*
 * Helpers the arena definitions call after mapdef_start. Each appended room takes its ambience and
 * both palettes from a RoomLook, and a room's water can then be recoloured with the fighters'
 * colours.
 */
#include "game/world/arena_kit.h"

#include "game/match/colours.h"

namespace {

constexpr int WATER = static_cast<int>(PaletteColour::colourwater);
constexpr int WATER_HI = static_cast<int>(PaletteColour::colourwaterh);

}  // namespace

RoomTemplate& arena_add_room(const char* text, int ambience, const RoomLook& look) {
  roomdef(text);
  // The room just passed to roomdef is taken as the last one counted, index roomdef_count - 1.
  RoomTemplate& room = mapgen.room_templates[static_cast<std::size_t>(mapgen.roomdef_count - 1)];
  room.ambience = ambience;
  room.palette[0] = look.mid_right;
  room.palette[1] = look.left;
  return room;
}

void arena_fighter_water(RoomTemplate& room) {
  room.palette[0].c[WATER] = rgb_of(game_player_colour(1, 0));
  room.palette[1].c[WATER] = rgb_of(game_player_colour(0, 0));
  room.palette[0].c[WATER_HI] = {1.0f, 1.0f, 1.0f};
  room.palette[1].c[WATER_HI] = {1.0f, 1.0f, 1.0f};
}
