// Pieces shared by the arena definitions.
#pragma once

#include <cstddef>

#include "game/world/mapgen.h"

// Both palettes of a room. Colour order in each: colour1 (walls, floors),
// colour2 (floor and ceiling edges, lamps), colourbg and colourbg2 (backdrop
// and background tiles), colourwater, colourwaterh (splashes), colourspecial
// and colourspecial2 (banners, scrolling panels, sky glow).
struct RoomLook {
  Palette mid_right;  // while the camera is in a copy in the middle or the right half
  Palette left;       // while the camera is in a copy in the left half
};

// True for a text of whole 33-character rows, at least 12 of them.
template <std::size_t N>
constexpr bool is_room_text(const char (&)[N]) {
  return N - 1 >= MAPGEN_ROOM_CELLS && (N - 1) % MAPGEN_ROOM_W == 0;
}

// Appends a room with its ambience and palettes; returns its record.
RoomTemplate& arena_add_room(const char* text, int ambience, const RoomLook& look);

// Appends an arena's rooms in order. The three tables hold one entry a room;
// tables of different lengths do not compile.
template <std::size_t N>
void arena_add_rooms(const char* const (&texts)[N], const int (&ambience)[N],
                     const RoomLook (&looks)[N]) {
  for (std::size_t i = 0; i < N; i++) arena_add_room(texts[i], ambience[i], looks[i]);
}
// Gives a room's water the fighters' colours: fighter 1's on the middle and
// right side, fighter 0's on the left, both with a white highlight.
void arena_fighter_water(RoomTemplate& room);
