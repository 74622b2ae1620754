// Checks the embedded images against their description, read back through the resource system
// of a program that only links `res` (so a missing embedding fails here, too).

#include <gtest/gtest.h>

#include <QByteArray>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "res/Resources.h"

using namespace quintor::res;

namespace {

constexpr QRgb kBlack = qRgb(0, 0, 0);
constexpr QRgb kLightGrey = qRgb(192, 192, 192);
constexpr QRgb kDarkGrey = qRgb(128, 128, 128);
constexpr QRgb kWhite = qRgb(255, 255, 255);
constexpr QRgb kBlue = qRgb(0, 0, 255);
constexpr QRgb kRed = qRgb(255, 0, 0);
constexpr QRgb kMagenta = qRgb(255, 0, 255);

// The standard 16 colours; the images may hold no other.
constexpr std::array<QRgb, 16> kStandardColours = {
    kBlack,
    qRgb(128, 0, 0),
    qRgb(0, 128, 0),
    qRgb(128, 128, 0),
    qRgb(0, 0, 128),
    qRgb(128, 0, 128),
    qRgb(0, 128, 128),
    kLightGrey,
    kDarkGrey,
    kRed,
    qRgb(0, 255, 0),
    qRgb(255, 255, 0),
    kBlue,
    kMagenta,
    qRgb(0, 255, 255),
    kWhite,
};

bool IsStandard(QRgb colour) {
    for (QRgb c : kStandardColours) {
        if (c == colour) {
            return true;
        }
    }
    return false;
}

// Readable colours in failure messages.
std::string Name(QRgb colour) {
    struct Named {
        QRgb colour;
        const char* name;
    };
    static constexpr Named kNames[] = {
        {kBlack, "black"},        {kLightGrey, "light grey"},
        {kDarkGrey, "dark grey"}, {kWhite, "white"},
        {kBlue, "blue"},          {kRed, "red"},
        {kMagenta, "magenta"},
    };
    for (const Named& n : kNames) {
        if (n.colour == colour) {
            return n.name;
        }
    }
    char hex[16];
    std::snprintf(hex, sizeof hex, "#%06x", colour & 0xffffffu);
    return hex;
}

QImage Load(const char* path) {
    return QImage(QString::fromLatin1(path)).convertToFormat(QImage::Format_RGB32);
}

const QImage& Tiles() {
    static const QImage tiles = Load(kTilesPath);
    return tiles;
}

QRgb TilePixel(int tile, int x, int y) {
    return Tiles().pixel(tile * kTileSize + x, y);
}

constexpr int kVariants = 3;
constexpr int kGlyphs = 4;
constexpr int kGlyphSquare = 11;

// Top-left pixel of the 11 x 11 glyph square: (2, 2) when flat, one lower and to the right when
// raised.
int GlyphOrigin(int variant) {
    return variant == kTileFlat ? 2 : 3;
}

bool InGlyphSquare(int variant, int x, int y) {
    const int o = GlyphOrigin(variant);
    return x >= o && x < o + kGlyphSquare && y >= o && y < o + kGlyphSquare;
}

class ResourcesTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_FALSE(Tiles().isNull()) << "cannot load " << kTilesPath; }
};

// The strip is reachable through the resource system and has the documented layout.
TEST_F(ResourcesTest, TileStripIsEmbeddedWithTwelveTilesOf16Pixels) {
    EXPECT_EQ(Tiles().size(), QSize(192, 16));
    EXPECT_EQ(kTileSize * kTileCount, 192);
    EXPECT_EQ(TileIndex(kTileRaisedGrey, kGlyphRing), 10);
}

// A colour outside the 16-colour palette, or black, which the board's mask would make
// transparent.
TEST_F(ResourcesTest, TileStripHasOnlyStandardColoursAndNoBlack) {
    for (int y = 0; y < Tiles().height(); ++y) {
        for (int x = 0; x < Tiles().width(); ++x) {
            const QRgb c = Tiles().pixel(x, y);
            ASSERT_TRUE(IsStandard(c)) << "pixel " << x << "," << y << " is " << Name(c);
            ASSERT_NE(c, kBlack) << "pixel " << x << "," << y;
        }
    }
}

struct FramePixel {
    int variant;  // applies to all four tiles of the variant
    int x;
    int y;
    QRgb colour;
    const char* what;
};

// Face, grid line and bevel, each at pixels that no glyph covers.
const FramePixel kFramePixels[] = {
    {kTileFlat, 0, 0, kLightGrey, "flat: no bevel at the top-left"},
    {kTileFlat, 1, 1, kLightGrey, "flat: face"},
    {kTileFlat, 14, 0, kLightGrey, "flat: column 14 is still face"},
    {kTileFlat, 0, 14, kLightGrey, "flat: row 14 is still face"},
    {kTileFlat, 14, 14, kLightGrey, "flat: face next to the grid corner"},
    {kTileFlat, 13, 7, kLightGrey, "flat: right of the glyph square"},
    {kTileFlat, 15, 0, kDarkGrey, "flat: grid column, top"},
    {kTileFlat, 15, 7, kDarkGrey, "flat: grid column"},
    {kTileFlat, 15, 15, kDarkGrey, "flat: grid corner"},
    {kTileFlat, 0, 15, kDarkGrey, "flat: grid row, left"},
    {kTileFlat, 7, 15, kDarkGrey, "flat: grid row"},
    {kTileFlat, 14, 15, kDarkGrey, "flat: grid row, right"},

    {kTileRaised, 7, 0, kWhite, "raised: top bevel, outer"},
    {kTileRaised, 7, 1, kWhite, "raised: top bevel, inner"},
    {kTileRaised, 7, 2, kLightGrey, "raised: top bevel is two wide"},
    {kTileRaised, 0, 7, kWhite, "raised: left bevel, outer"},
    {kTileRaised, 1, 7, kWhite, "raised: left bevel, inner"},
    {kTileRaised, 2, 7, kLightGrey, "raised: left bevel is two wide"},
    {kTileRaised, 0, 0, kWhite, "raised: top-left corner"},
    {kTileRaised, 1, 0, kWhite, "raised: top-left corner"},
    {kTileRaised, 0, 1, kWhite, "raised: top-left corner"},
    {kTileRaised, 1, 1, kWhite, "raised: top-left corner"},
    {kTileRaised, 2, 2, kLightGrey, "raised: face at the top-left"},
    {kTileRaised, 15, 7, kDarkGrey, "raised: right bevel, outer"},
    {kTileRaised, 14, 7, kDarkGrey, "raised: right bevel, inner"},
    {kTileRaised, 13, 2, kLightGrey, "raised: right bevel is two wide"},
    {kTileRaised, 7, 15, kDarkGrey, "raised: bottom bevel, outer"},
    {kTileRaised, 7, 14, kDarkGrey, "raised: bottom bevel, inner"},
    {kTileRaised, 2, 13, kLightGrey, "raised: bottom bevel is two wide"},
    {kTileRaised, 14, 14, kDarkGrey, "raised: bottom-right corner"},
    {kTileRaised, 15, 15, kDarkGrey, "raised: bottom-right corner"},
    {kTileRaised, 14, 15, kDarkGrey, "raised: bottom-right corner"},
    {kTileRaised, 15, 14, kDarkGrey, "raised: bottom-right corner"},
    // Top-right corner split diagonally, the right column fully dark grey.
    {kTileRaised, 13, 0, kWhite, "raised: top-right, before the corner"},
    {kTileRaised, 13, 1, kWhite, "raised: top-right, before the corner"},
    {kTileRaised, 14, 0, kWhite, "raised: top-right corner, white half"},
    {kTileRaised, 15, 0, kDarkGrey, "raised: top-right corner, right column"},
    {kTileRaised, 14, 1, kDarkGrey, "raised: top-right corner, on the diagonal"},
    {kTileRaised, 15, 1, kDarkGrey, "raised: top-right corner, dark half"},
    // Bottom-left corner split diagonally, the bottom row fully dark grey.
    {kTileRaised, 0, 13, kWhite, "raised: bottom-left, before the corner"},
    {kTileRaised, 1, 13, kWhite, "raised: bottom-left, before the corner"},
    {kTileRaised, 0, 14, kWhite, "raised: bottom-left corner, white half"},
    {kTileRaised, 0, 15, kDarkGrey, "raised: bottom-left corner, bottom row"},
    {kTileRaised, 1, 14, kDarkGrey, "raised: bottom-left corner, on the diagonal"},
    {kTileRaised, 1, 15, kDarkGrey, "raised: bottom-left corner, dark half"},
};

TEST_F(ResourcesTest, FacesGridLineAndBevels) {
    for (const FramePixel& p : kFramePixels) {
        // The grey raised variant is the same button.
        const std::vector<int> variants = p.variant == kTileFlat
                                              ? std::vector<int>{kTileFlat}
                                              : std::vector<int>{kTileRaised, kTileRaisedGrey};
        for (int variant : variants) {
            ASSERT_FALSE(InGlyphSquare(variant, p.x, p.y)) << p.what;
            for (int glyph = 0; glyph < kGlyphs; ++glyph) {
                const int tile = TileIndex(variant, glyph);
                EXPECT_EQ(Name(TilePixel(tile, p.x, p.y)), Name(p.colour))
                    << p.what << ": tile " << tile << " pixel " << p.x << "," << p.y;
            }
        }
    }
}

// Glyph pixels by row of the glyph square, as inclusive column ranges.
struct Range {
    int from;
    int to;
};
using GlyphRows = std::array<std::vector<Range>, kGlyphSquare>;

const GlyphRows kCrossRows = {{
    {{0, 1}, {9, 10}},
    {{0, 2}, {8, 10}},
    {{1, 3}, {7, 9}},
    {{2, 4}, {6, 8}},
    {{3, 7}},
    {{4, 6}},
    {{3, 7}},
    {{2, 4}, {6, 8}},
    {{1, 3}, {7, 9}},
    {{0, 2}, {8, 10}},
    {{0, 1}, {9, 10}},
}};

const GlyphRows kRingRows = {{
    {{2, 8}},
    {{1, 9}},
    {{0, 1}, {9, 10}},
    {{0, 1}, {9, 10}},
    {{0, 1}, {9, 10}},
    {{0, 1}, {9, 10}},
    {{0, 1}, {9, 10}},
    {{0, 1}, {9, 10}},
    {{0, 1}, {9, 10}},
    {{1, 9}},
    {{2, 8}},
}};

bool InRanges(const std::vector<Range>& ranges, int column) {
    for (const Range& r : ranges) {
        if (column >= r.from && column <= r.to) {
            return true;
        }
    }
    return false;
}

struct GlyphCase {
    int tile;
    int origin;  // written out here, not taken from GlyphOrigin, to pin the one-pixel offset
    QRgb colour;
    const GlyphRows* rows;
};

const GlyphCase kGlyphCases[] = {
    {1, 2, kBlue, &kCrossRows}, {2, 2, kRed, &kRingRows},       {5, 3, kBlue, &kCrossRows},
    {6, 3, kRed, &kRingRows},   {9, 3, kDarkGrey, &kCrossRows}, {10, 3, kDarkGrey, &kRingRows},
};

// Every pixel of the glyph square: glyph colour inside the row's ranges, face outside them.
TEST_F(ResourcesTest, CrossAndRingRowByRow) {
    for (const GlyphCase& g : kGlyphCases) {
        for (int row = 0; row < kGlyphSquare; ++row) {
            for (int column = 0; column < kGlyphSquare; ++column) {
                const QRgb expected = InRanges((*g.rows)[row], column) ? g.colour : kLightGrey;
                EXPECT_EQ(Name(TilePixel(g.tile, g.origin + column, g.origin + row)),
                          Name(expected))
                    << "tile " << g.tile << " glyph row " << row << " column " << column;
            }
        }
    }
}

// A glyph leaking out of its square, or a variant whose frame differs between its tiles.
TEST_F(ResourcesTest, EveryTileOutsideItsGlyphSquareIsItsVariantsBlankTile) {
    for (int tile = 0; tile < kTileCount; ++tile) {
        const int variant = tile / kGlyphs;
        const int blank = TileIndex(variant, kGlyphNone);
        for (int y = 0; y < kTileSize; ++y) {
            for (int x = 0; x < kTileSize; ++x) {
                if (InGlyphSquare(variant, x, y)) {
                    if (tile == blank) {
                        EXPECT_EQ(Name(TilePixel(tile, x, y)), Name(kLightGrey))
                            << "blank tile " << tile << " pixel " << x << "," << y;
                    }
                    continue;
                }
                EXPECT_EQ(TilePixel(tile, x, y), TilePixel(blank, x, y))
                    << "tile " << tile << " pixel " << x << "," << y;
            }
        }
    }
    for (int y = 0; y < kTileSize; ++y) {
        for (int x = 0; x < kTileSize; ++x) {
            EXPECT_EQ(TilePixel(4, x, y), TilePixel(8, x, y)) << "pixel " << x << "," << y;
        }
    }
}

// The question marks: one shape, magenta flat and raised (one pixel lower and to the right),
// dark grey on the grey button.
TEST_F(ResourcesTest, QuestionMarksShareOneShape) {
    struct Mark {
        int tile;
        QRgb colour;
    };
    const Mark marks[] = {{3, kMagenta}, {7, kMagenta}, {11, kDarkGrey}};
    std::vector<bool> shape;
    for (const Mark& m : marks) {
        const int origin = GlyphOrigin(m.tile / kGlyphs);
        std::vector<bool> own;
        for (int row = 0; row < kGlyphSquare; ++row) {
            for (int column = 0; column < kGlyphSquare; ++column) {
                const QRgb c = TilePixel(m.tile, origin + column, origin + row);
                ASSERT_TRUE(c == m.colour || c == kLightGrey)
                    << "tile " << m.tile << " glyph row " << row << " column " << column << " is "
                    << Name(c);
                own.push_back(c == m.colour);
            }
        }
        EXPECT_GE(std::count(own.begin(), own.end(), true), 20) << "tile " << m.tile;
        if (shape.empty()) {
            shape = own;
        }
        EXPECT_EQ(own, shape) << "tile " << m.tile;
    }
}

struct IconCase {
    const char* path;
    int size;
};

const IconCase kIcons[] = {{kIcon32Path, 32}, {kIcon16Path, 16}};

// The icon: light grey ground, a black cross of lines through the middle, and in the quarters a
// hollow red ring (upper left, lower right) or a blue cross (upper right, lower left).
TEST_F(ResourcesTest, IconsInBothSizes) {
    for (const IconCase& ic : kIcons) {
        SCOPED_TRACE(ic.path);
        const QImage icon = Load(ic.path);
        ASSERT_EQ(icon.size(), QSize(ic.size, ic.size));
        const int last = ic.size - 1;
        const int mid = ic.size / 2;
        for (int i = 0; i < ic.size; ++i) {
            for (int j = 0; j < ic.size; ++j) {
                ASSERT_TRUE(IsStandard(icon.pixel(i, j))) << i << "," << j;
            }
            EXPECT_EQ(Name(icon.pixel(mid - 1, i)), "black") << "vertical line, row " << i;
            EXPECT_EQ(Name(icon.pixel(mid, i)), "black") << "vertical line, row " << i;
            EXPECT_EQ(Name(icon.pixel(i, mid - 1)), "black") << "horizontal line, column " << i;
            EXPECT_EQ(Name(icon.pixel(i, mid)), "black") << "horizontal line, column " << i;
        }
        for (QPoint corner : {QPoint(0, 0), QPoint(last, 0), QPoint(0, last), QPoint(last, last)}) {
            EXPECT_EQ(Name(icon.pixel(corner)), "light grey") << corner.x() << "," << corner.y();
        }

        struct Quarter {
            int left;
            int top;
            QRgb colour;
            QRgb centre;  // a ring is hollow, a cross is solid where its strokes meet
        };
        const int quarter = mid - 1;  // the quarters end where the two-pixel lines begin
        const int far = mid + 1;
        const Quarter quarters[] = {
            {0, 0, kRed, kLightGrey},
            {far, 0, kBlue, kBlue},
            {0, far, kBlue, kBlue},
            {far, far, kRed, kLightGrey},
        };
        for (const Quarter& q : quarters) {
            int glyphPixels = 0;
            for (int y = q.top; y < q.top + quarter; ++y) {
                for (int x = q.left; x < q.left + quarter; ++x) {
                    const QRgb c = icon.pixel(x, y);
                    EXPECT_TRUE(c == kLightGrey || c == q.colour)
                        << "pixel " << x << "," << y << " is " << Name(c);
                    glyphPixels += c == q.colour;
                }
            }
            EXPECT_GE(glyphPixels, ic.size / 2) << "quarter at " << q.left << "," << q.top;
            const int half = quarter / 2;
            EXPECT_EQ(Name(icon.pixel(q.left + half, q.top + half)), Name(q.centre))
                << "centre of the quarter at " << q.left << "," << q.top;
        }
    }
}

// AppIcon offers both sizes, each drawn from its own file rather than scaled.
TEST_F(ResourcesTest, AppIconHoldsBothSizes) {
    const QIcon icon = AppIcon();
    const QList<QSize> sizes = icon.availableSizes();
    for (const IconCase& ic : kIcons) {
        const QSize size(ic.size, ic.size);
        EXPECT_TRUE(sizes.contains(size)) << ic.size;
        EXPECT_EQ(icon.pixmap(size).toImage().convertToFormat(QImage::Format_RGB32), Load(ic.path))
            << ic.path;
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Headless and at a device pixel ratio of 1, whatever the caller's display settings.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    for (const char* name : {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_FONT_DPI"}) {
        qunsetenv(name);
    }
    // A private runtime folder, so Qt does not warn about a missing one.
    QTemporaryDir runtimeDir;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtimeDir.isValid()) {
        qputenv("XDG_RUNTIME_DIR", runtimeDir.path().toLocal8Bit());
    }
    ::testing::InitGoogleTest(&argc, argv);
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
