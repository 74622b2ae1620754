#pragma once

#include <string>

#include "match/records/GameRecord.h"

namespace quintor::match {

// SGF (FF[4], GM[4] = gomoku) records of finished games.
namespace SgfWriter {

// One game as a complete SGF game tree on one line, line end included: the root node with
// FF, GM, SZ, CA, AP, GN, PB (the side that moved first, X), PW, RE and GC (the end kind), then
// one node per move, B for X and W for O, each cell as two letters, column then row ("aa" is the
// top left cell). RE is "B+" or "W+" for a five, "B+F" or "W+F" when the loser's engine failed,
// "0" for a draw. A game that began from an opening has a comment C on the root node saying which
// line it came from and how many of the first moves it placed; those moves are ordinary move
// nodes, so replaying the record gives the final position. Names are escaped so the record always
// parses back.
std::string Format(const GameRecord& record);

}  // namespace SgfWriter

}  // namespace quintor::match
