#pragma once

// Quintor's embedded images: where they are in the resource system and how the tile strip is laid
// out. Linking the `res` target is all it takes to make the paths below readable; no
// Q_INIT_RESOURCE is needed.

class QIcon;

// The board tiles: kTileCount tiles of kTileSize x kTileSize pixels side by side in one strip,
// tile t at x = kTileSize * t. Only the 16 standard colours occur, and no black.
inline constexpr char kTilesPath[] = ":/res/tiles.png";
// The program icon, 32 x 32 and 16 x 16.
inline constexpr char kIcon32Path[] = ":/res/icon32.png";
inline constexpr char kIcon16Path[] = ":/res/icon16.png";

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

// The program icon in both sizes, for the window and the About box.
// @pre a QGuiApplication exists
QIcon AppIcon();
