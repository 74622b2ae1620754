#pragma once

#include <string>

#include "match/records/GameRecord.h"

namespace quintor::match {

// PGN records of finished games, for the rating tools of chess (Ordo, BayesElo) and pgn-extract.
namespace PgnWriter {

// One game as a PGN game with the seven tags of the standard roster, a blank line after it:
// Event "quintor-match", Site "?", Date `date` ("YYYY.MM.DD"), Round the game's number, White the
// side that moved first (X), Black the other (O), Result "1-0", "0-1" or "1/2-1/2"; then Board
// and Rule. The movetext is one comment and the result: chess readers cannot take a gomoku move,
// so the comment holds how the game ended (its end kind, the reason of a failure), the opening
// and the moves as the pos format of the openings writes them ("h8 i9": column a.., row 1..).
// Names are escaped so that a tag always parses back.
std::string Format(const GameRecord& record, const std::string& date);

// Today's date in the form of the Date tag (universal time).
std::string Today();

}  // namespace PgnWriter

}  // namespace quintor::match
