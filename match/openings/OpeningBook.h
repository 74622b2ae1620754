#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Result.h"
#include "game/Board.h"
#include "game/Rules.h"

namespace quintor::match {

// How the moves of an opening line are written.
enum class OpeningFormat {
    Detect,  // decided from the file's lines, see OpeningBook::Parse
    Offset,  // "8,-3, 6,-4, 5,-4" (or "8,-3 6,-4"): dx,dy from the centre (c-gomoku-cli's files)
    Pos,     // "d3e5f6" or "D3E5F6": column letter a..t (x 0..19) and row number 1..20 (y 0..19)
    Xy,      // "10,10 11,11 9,11": absolute x,y pairs separated by blanks
};

// "offset", "pos", "xy" (and "detect").
const char* FormatName(OpeningFormat format);
// The format called `name`: "offset", "pos" or "xy"; nothing for any other name.
std::optional<OpeningFormat> FormatNamed(std::string_view name);

// The eight symmetries of a square board, in the order --openings-transform plays them: the
// identity, the rotations clockwise by a quarter, a half and three quarters, then the mirrors
// left to right, top to bottom, about the main diagonal and about the other diagonal.
enum class Symmetry { Identity, Rotate90, Rotate180, Rotate270, MirrorX, MirrorY, Diagonal, AntiDiagonal };
inline constexpr int kSymmetryCount = 8;

// "identity", "rotate90", "rotate180", "rotate270", "mirror_x", "mirror_y", "diagonal",
// "antidiagonal": the name in the records.
const char* SymmetryName(Symmetry symmetry);
// The symmetry called `name`; nothing for any other name.
std::optional<Symmetry> SymmetryNamed(std::string_view name);
// Where `cell` goes on a `size` x `size` board under `symmetry`.
game::CellPos Transform(game::CellPos cell, Symmetry symmetry, int size);

// One opening: stones placed before the first engine turn, X first, alternating.
struct Opening {
    int line = 0;  // 1-based line of the file it came from
    std::vector<game::CellPos> moves;
    std::optional<Symmetry> symmetry;  // the symmetry it was turned by; nothing when not turned
};

// The openings of one file, every one checked when it was read under the rule and on the board of
// the games: each move on the board and on an empty cell, no five in the finished position, and
// under renju no forbidden move of X. Offsets count from the centre of that board. Blank lines and
// lines starting with '#' (after blanks) are skipped.
class OpeningBook {
  public:
    // The name that stands for the set shipped with the program (compiled in).
    static constexpr std::string_view kDefaultName = "default";

    // Reads the file at `path`, or the shipped set when `path` is kDefaultName. Fails with
    // "FILE:LINE: reason" for a bad line, "FILE: reason" for a file that cannot be read or holds
    // no opening.
    static Result<OpeningBook> Load(const std::string& path, OpeningFormat format,
                                    const game::Rules& rules = {});

    // Reads openings from `text`, named `name` in the messages; a UTF-8 byte order mark at the
    // start is skipped. With OpeningFormat::Detect the format is pos when the first opening line
    // starts with a letter (either case), xy when some line holds two or more moves x,y
    // separated only by blanks (digits and commas, no sign) and the file cannot be read as
    // offsets, and offset otherwise (so a file of one-move lines is offset unless forced). A file
    // that reads both as xy and as offsets ("0,0 1,1") is refused with its first such line.
    static Result<OpeningBook> Parse(std::string_view text, const std::string& name,
                                     OpeningFormat format, const game::Rules& rules = {});

    const std::string& Name() const { return m_name; }
    // The format the lines were read in (never Detect).
    OpeningFormat Format() const { return m_format; }
    int Size() const { return static_cast<int>(m_openings.size()); }
    // @pre 0 <= index < Size()
    const Opening& At(int index) const { return m_openings[index]; }

    // Checks every opening turned by every symmetry as the file's lines are checked, under
    // `rules`; fails with "FILE:LINE: SYMMETRY: reason" for the first that does not hold.
    Result<void> CheckSymmetries(const game::Rules& rules) const;

  private:
    std::string m_name;
    OpeningFormat m_format = OpeningFormat::Offset;
    std::vector<Opening> m_openings;
};

}  // namespace quintor::match
