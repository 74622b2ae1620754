#pragma once

namespace quintor::res {

// How the tile strip is laid out, for both windows (the Qt window reads res/tiles.png, the Windows
// build makes its bitmap from the same file). No Qt here: the Windows window includes it too.

// The board tiles: kTileCount tiles of kTileSize x kTileSize pixels side by side in one strip,
// tile t at x = kTileSize * t. Only the 16 standard colours occur, and no black.
inline constexpr int kTileSize = 16;
inline constexpr int kTileCount = 12;

// Tile variants: flat (the board), raised (a button) with the glyph in its colour one pixel lower
// and to the right, raised with the glyph in dark grey.
inline constexpr int kTileFlat = 0;
inline constexpr int kTileRaised = 1;
inline constexpr int kTileRaisedGrey = 2;

// Glyphs: none, cross (blue), ring (red), question mark (magenta). The first three equal the cell
// values CELL_EMPTY, CELL_X and CELL_O.
inline constexpr int kGlyphNone = 0;
inline constexpr int kGlyphCross = 1;
inline constexpr int kGlyphRing = 2;
inline constexpr int kGlyphQuestion = 3;

// @pre variant is one of kTileFlat, kTileRaised, kTileRaisedGrey; glyph is 0 to 3
constexpr int TileIndex(int variant, int glyph) {
    return 4 * variant + glyph;
}

}  // namespace quintor::res
