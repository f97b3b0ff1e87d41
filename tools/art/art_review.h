// Review images for people drawing the art: enlarged contact sheets with
// every cell numbered, the fighters in player colours, a text sample and
// preview scenes (a room of tinted tiles with fighters), written into the
// build folder.
#pragma once

#include "art/art_source.h"

struct ArtSet {
  ArtSheet sprites;
  ArtSheet misc;
  ArtSheet tiles;
  ArtFont font;
  ArtImage font_image;
  ArtGlyphBox boxes[ART_GLYPH_COUNT];
};

// Writes every review image into dir; scenes come from <art_dir>/preview.
// Returns false when a preview source has an error.
bool art_review_write(const ArtSet& set, const char* art_dir, const char* dir);
