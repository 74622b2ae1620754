// Fuzz target for openings files: the input is the file's text, read in every format. Reading
// must never crash; a refusal is one line naming the file; an accepted file holds only openings
// whose moves are on the board, on distinct cells, and make no five.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "match/openings/OpeningBook.h"

using namespace quintor::game;

using namespace quintor::match;

namespace {

bool Sound(const OpeningBook& book) {
    for (int i = 0; i < book.Size(); ++i) {
        Board board;
        const Opening& opening = book.At(i);
        for (std::size_t m = 0; m < opening.moves.size(); ++m) {
            const CellPos& c = opening.moves[m];
            if (!board.Inside(c.x, c.y) || board.Cell(c.x, c.y) != CELL_EMPTY) {
                return false;
            }
            board.SetCell(c.x, c.y, m % 2 == 0 ? CELL_X : CELL_O);
        }
        if (board.FindWinner() != 0 || opening.moves.empty() || opening.line < 1) {
            return false;
        }
    }
    return book.Size() > 0 && book.Format() != OpeningFormat::Detect;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const OpeningFormat format :
         {OpeningFormat::Detect, OpeningFormat::Offset, OpeningFormat::Pos, OpeningFormat::Xy}) {
        const auto book = OpeningBook::Parse(text, "f.txt", format);
        const std::string error = book ? std::string() : book.Message();
        if (book ? !Sound(*book)
                 : error.rfind("f.txt:", 0) != 0 || error.find('\n') != std::string::npos ||
                       error.find('\r') != std::string::npos) {
            std::abort();
        }
    }
    return 0;
}
