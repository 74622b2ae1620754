#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Result.h"
#include "game/Board.h"
#include "game/Rules.h"
#include "match/records/GameRecord.h"

namespace quintor::match {

// The training-data formats of c-gomoku-cli's -sample, byte for byte: csv (Position,Move,Result
// in pos notation), bin (one variable-length entry per sampled move) and binpack (one entry per
// game: the position of its first sampled move and the moves from there on).
enum class SampleFormat { Csv, Bin, Binpack };

// The format called `name` ("csv", "bin", "binpack"); nothing for any other name.
std::optional<SampleFormat> SampleFormatNamed(std::string_view name);
// The name of `format`.
const char* SampleFormatName(SampleFormat format);

// What --sample asks for.
struct SampleSettings {
    std::string path;
    SampleFormat format = SampleFormat::Csv;
    double freq = 1.0;  // the chance that an engine move is kept, 0 to 1
    bool lz4 = false;   // the file as one LZ4 frame (per run: a resumed run appends a frame)
    std::uint64_t seed = 0;
};

// The words of --sample ("file=FILE format=bin freq=0.25 lz4 seed=7"), blank-separated: file
// is required; format csv, bin or binpack (csv when not given); freq from 0 to 1 (1); lz4 on its
// own; seed a whole number (0). A mistake names the key.
Result<SampleSettings> ParseSampleSettings(std::string_view text);

// One kept move of a game: the position before it is the game's first `ply` stones.
struct SampledMove {
    int ply = 0;
    int result = 1;  // the game's result for the side that made the move: 0 loss, 1 draw, 2 win
};

// The engine moves of a finished game that are kept, in game order: each with chance `freq`,
// drawn from `seed` and the game's number alone, so that a resumed, a sharded and a one-machine
// run keep the same moves. A game an engine lost by failing (time, crash, an illegal or refused
// move) gives none; a full board is a draw; the forbidden stone that lost a renju game is not kept.
std::vector<SampledMove> SampleGame(const GameRecord& record, double freq, std::uint64_t seed);

// The rule's code in the sample entries: 0 freestyle, 1 standard, 4 renju.
int SampleRuleCode(game::Rule rule);

// A cell in pos notation: the column letter from 'a', the row number from 1 ("h8").
std::string PosText(game::CellPos cell);

// The bytes of one game's kept moves in `format` (nothing when `moves` is empty).
std::string EncodeSamples(SampleFormat format, const GameRecord& record,
                          const std::vector<SampledMove>& moves);

}  // namespace quintor::match
