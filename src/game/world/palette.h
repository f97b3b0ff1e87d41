// Colour values shared by the world and the match: plain RGB(A) floats in
// 0..1 and the eight-colour palette each room side carries.
#pragma once

struct Rgb {
  float r, g, b;
};
struct Rgba {
  float r, g, b, a;
};

constexpr Rgb rgb_of(Rgba c) { return Rgb{c.r, c.g, c.b}; }

// The eight palette colours of a room side, in this order.
enum class PaletteColour : int {
  colour1, colour2, colourbg, colourbg2, colourwater, colourwaterh, colourspecial,
  colourspecial2
};
constexpr int PALETTE_SIZE = 8;

struct Palette {
  Rgb c[PALETTE_SIZE];
};
