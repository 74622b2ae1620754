// Draws Quintor's bitmaps from the tables below and writes them as PNG files:
//   tiles.png   192 x 16, the twelve 16 x 16 board tiles side by side
//   icon32.png  32 x 32 program icon
//   icon16.png  16 x 16 program icon
//
// Usage: make_resources <output folder>     (normally the res/ folder of the source tree)
//
// The PNGs are committed; the build only embeds them and never runs this program. Run it again
// after changing a table here, look at the result, and commit the PNGs with the change.
//
// Every image is a palette image holding the standard 16-colour palette; only its colours occur.

#include <QDir>
#include <QImage>
#include <QString>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>

namespace {

// ---------------------------------------------------------------------------------------------
// Palette: the standard 16 colours in their 4-bit index order.

enum Colour : uchar {
    Black,
    Maroon,
    Green,
    Olive,
    Navy,
    Purple,
    Teal,
    LightGrey,
    DarkGrey,
    Red,
    Lime,
    Yellow,
    Blue,
    Magenta,
    Cyan,
    White,
};

constexpr std::array<QRgb, 16> kPalette = {
    qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
    qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
    qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
    qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255),
};

QImage MakeCanvas(int width, int height, Colour ground) {
    QImage image(width, height, QImage::Format_Indexed8);
    QList<QRgb> table(kPalette.begin(), kPalette.end());
    image.setColorTable(table);
    image.fill(ground);
    return image;
}

// ---------------------------------------------------------------------------------------------
// Glyphs: pictures row by row, '#' = glyph colour, '.' = left as it is.

template <std::size_t N>
using Glyph = std::array<const char*, N>;

constexpr std::size_t kGlyphSize = 11;

// No glyph (glyph 0).
constexpr Glyph<kGlyphSize> kNone = {
    "...........", "...........", "...........", "...........", "...........", "...........",
    "...........", "...........", "...........", "...........", "...........",
};

// Cross (glyph 1): two diagonal strokes three pixels thick, two at their ends, corner to corner.
// Column ranges by row: 0-1,9-10 | 0-2,8-10 | 1-3,7-9 | 2-4,6-8 | 3-7 | 4-6 | 3-7 | 2-4,6-8 |
// 1-3,7-9 | 0-2,8-10 | 0-1,9-10.
constexpr Glyph<kGlyphSize> kCross = {
    "##.......##",  //
    "###.....###",  //
    ".###...###.",  //
    "..###.###..",  //
    "...#####...",  //
    "....###....",  //
    "...#####...",  //
    "..###.###..",  //
    ".###...###.",  //
    "###.....###",  //
    "##.......##",  //
};

// Ring (glyph 2): a rounded square outline two pixels thick filling the square.
// Column ranges by row: 2-8 | 1-9 | rows 2 to 8: 0-1,9-10 | 1-9 | 2-8.
constexpr Glyph<kGlyphSize> kRing = {
    "..#######..",  //
    ".#########.",  //
    "##.......##",  //
    "##.......##",  //
    "##.......##",  //
    "##.......##",  //
    "##.......##",  //
    "##.......##",  //
    "##.......##",  //
    ".#########.",  //
    "..#######..",  //
};

// Question mark (glyph 3; its tiles are never drawn by the board, but the strip holds them).
// Drawn in the ring's style: the same two-pixel rounded top, whose right side bends down-left
// into a three-pixel stem centred on column 5, a blank row, and a 3 x 2 dot.
// Column ranges by row: 2-8 | 1-9 | 0-1,9-10 | 0-1,9-10 | 8-10 | 6-9 | 4-7 | 4-6 | none | 4-6 |
// 4-6.
constexpr Glyph<kGlyphSize> kQuestion = {
    "..#######..",  //
    ".#########.",  //
    "##.......##",  //
    "##.......##",  //
    "........###",  //
    "......####.",  //
    "....####...",  //
    "....###....",  //
    "...........",  //
    "....###....",  //
    "....###....",  //
};

// Small glyphs for the 16 x 16 icon, whose quarters are only 7 pixels wide.
constexpr std::size_t kSmallGlyphSize = 5;

constexpr Glyph<kSmallGlyphSize> kSmallCross = {
    "#...#",  //
    ".#.#.",  //
    "..#..",  //
    ".#.#.",  //
    "#...#",  //
};

constexpr Glyph<kSmallGlyphSize> kSmallRing = {
    ".###.",  //
    "#...#",  //
    "#...#",  //
    "#...#",  //
    ".###.",  //
};

template <std::size_t N>
void DrawGlyph(QImage& image, const Glyph<N>& glyph, int left, int top, Colour colour) {
    constexpr int size = static_cast<int>(N);
    for (int row = 0; row < size; ++row) {
        for (int column = 0; column < size; ++column) {
            if (glyph[row][column] == '#') {
                image.setPixel(left + column, top + row, colour);
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Tiles: tile number = 4 x variant + glyph, tile t occupies x = 16t ... 16t + 15 of the strip.

constexpr int kTileSize = 16;
constexpr int kTileCount = 12;
constexpr int kGlyphsPerVariant = 4;

constexpr std::array<const Glyph<kGlyphSize>*, kGlyphsPerVariant> kGlyphs = {&kNone, &kCross,
                                                                             &kRing, &kQuestion};

// Glyph colours of the coloured variants (0 and 1), by glyph; glyph 0 draws nothing.
constexpr std::array<Colour, kGlyphsPerVariant> kGlyphColours = {LightGrey, Blue, Red, Magenta};

enum class Frame {
    // Light grey face; the rightmost column and the bottom row dark grey: the board's grid line.
    Flat,
    // A button with a bevel two pixels wide:
    //   | pixels                                         | colour     |
    //   | rows 0-1 (top) and columns 0-1 (left)          | white      |
    //   | rows 14-15 (bottom) and columns 14-15 (right)  | dark grey  |
    //   | the face, x and y from 2 to 13                 | light grey |
    // The bottom row and the right column are dark grey over their full length (they stand where
    // the flat tile has its grid line), and the corners are split diagonally. The top-left corner
    // is white and the bottom-right one dark grey from both sides; the top-right and bottom-left
    // 2 x 2 corners, where a white edge meets a dark one, are split along the diagonal that runs
    // from the tile's corner inwards. The two pixels on that diagonal go to the dark edge: one of
    // them is the end of the fully dark right column (or bottom row), and the other follows it,
    // since giving it to the white edge would make the split a straight vertical (horizontal)
    // one. As a rule per pixel: a bevel pixel takes the colour of the nearer edge, measured as
    // min(x, y) to the top-left edges and min(15 - x, 15 - y) to the bottom-right ones, and a
    // tie goes to dark grey. So the top-right corner is
    //     x = 14 15
    //   y = 0   W  D
    //   y = 1   D  D
    // and the bottom-left one, mirrored,
    //     x = 0  1
    //   y = 14  W  D
    //   y = 15  D  D
    // The white rows 0 and 1 reach x = 14 and 13, the white columns 0 and 1 reach y = 14 and 13,
    // and the dark lines run the full length of the tile: the classic raised button.
    Raised,
};

struct Variant {
    Frame frame;
    int glyphOrigin;  // top-left pixel (origin, origin) of the 11 x 11 glyph square
    bool greyGlyph;   // every glyph in dark grey instead of its own colour
};

// Variant 0 flat; 1 raised, glyph one pixel lower and to the right; 2 raised with a grey glyph.
constexpr std::array<Variant, 3> kVariants = {{
    {Frame::Flat, 2, false},
    {Frame::Raised, 3, false},
    {Frame::Raised, 3, true},
}};

constexpr int kBevelWidth = 2;

Colour FramePixel(Frame frame, int x, int y) {
    constexpr int last = kTileSize - 1;
    if (frame == Frame::Flat) {
        return (x == last || y == last) ? DarkGrey : LightGrey;
    }
    const int toTopLeft = std::min(x, y);
    const int toBottomRight = std::min(last - x, last - y);
    if (std::min(toTopLeft, toBottomRight) >= kBevelWidth) {
        return LightGrey;
    }
    return toBottomRight <= toTopLeft ? DarkGrey : White;
}

void DrawTile(QImage& strip, int tile) {
    const Variant& variant = kVariants[tile / kGlyphsPerVariant];
    const int glyph = tile % kGlyphsPerVariant;
    const int left = tile * kTileSize;
    for (int y = 0; y < kTileSize; ++y) {
        for (int x = 0; x < kTileSize; ++x) {
            strip.setPixel(left + x, y, FramePixel(variant.frame, x, y));
        }
    }
    const Colour colour = variant.greyGlyph ? DarkGrey : kGlyphColours[glyph];
    DrawGlyph(strip, *kGlyphs[glyph], left + variant.glyphOrigin, variant.glyphOrigin, colour);
}

QImage MakeTiles() {
    QImage strip = MakeCanvas(kTileCount * kTileSize, kTileSize, LightGrey);
    for (int tile = 0; tile < kTileCount; ++tile) {
        DrawTile(strip, tile);
    }
    return strip;
}

// ---------------------------------------------------------------------------------------------
// Icon: on a light grey ground a black cross of lines, two pixels wide through the middle,
// divides four equal quarters; a red ring sits in the upper-left and lower-right quarters, a
// blue cross in the upper-right and lower-left ones, each centred in its quarter.
//   32 x 32: lines at 15-16, quarters 15 x 15, the tiles' own 11 x 11 glyphs with a 2-pixel
//            margin (the same proportion as on a board tile);
//   16 x 16: lines at 7-8, quarters 7 x 7, 5 x 5 glyphs one pixel thick with a 1-pixel margin.

template <std::size_t N>
QImage MakeIcon(int size, const Glyph<N>& ring, const Glyph<N>& cross) {
    constexpr int kLineWidth = 2;
    QImage icon = MakeCanvas(size, size, LightGrey);
    const int quarter = (size - kLineWidth) / 2;
    for (int i = 0; i < size; ++i) {
        for (int w = 0; w < kLineWidth; ++w) {
            icon.setPixel(quarter + w, i, Black);
            icon.setPixel(i, quarter + w, Black);
        }
    }
    const int margin = (quarter - static_cast<int>(N)) / 2;
    const int nearSide = margin;
    const int farSide = quarter + kLineWidth + margin;
    DrawGlyph(icon, ring, nearSide, nearSide, Red);
    DrawGlyph(icon, cross, farSide, nearSide, Blue);
    DrawGlyph(icon, cross, nearSide, farSide, Blue);
    DrawGlyph(icon, ring, farSide, farSide, Red);
    return icon;
}

bool Save(const QImage& image, const QDir& folder, const char* name) {
    const QString path = folder.filePath(QString::fromLatin1(name));
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "make_resources: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("wrote %s\n", qPrintable(path));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_resources <output folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.exists()) {
        std::fprintf(stderr, "make_resources: no folder %s\n", argv[1]);
        return 1;
    }
    const bool ok = Save(MakeTiles(), folder, "tiles.png") &&
                    Save(MakeIcon(32, kRing, kCross), folder, "icon32.png") &&
                    Save(MakeIcon(16, kSmallRing, kSmallCross), folder, "icon16.png");
    return ok ? 0 : 1;
}
