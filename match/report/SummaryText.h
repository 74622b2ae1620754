#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "match/records/GameRecord.h"
#include "match/report/NumberText.h"
#include "match/stats/Tally.h"

namespace quintor::match {

// The pieces the match summaries are written with.
namespace SummaryText {

// Valid UTF-8 with control characters escaped, so a name cannot break the layout.
std::string Printable(const std::string& name);
using NumberText::Fixed;
using NumberText::SignedElo;
// Width of a text as shown: UTF-8 continuation bytes take no column.
std::size_t Columns(const std::string& text);
std::string PadRight(const std::string& text, std::size_t width);
std::string PadLeft(const std::string& text, std::size_t width);

// The ends that are an engine's failure, in the order of the failure tables. The text table
// shows memory only when an engine lost so (it needs a memory limit).
inline constexpr game::GameEnd kFailureKinds[] = {
    game::GameEnd::LaunchFailed, game::GameEnd::ExchangeFailed, game::GameEnd::BadAnswer,
    game::GameEnd::IllegalMove,  game::GameEnd::Crashed,        game::GameEnd::Timeout,
    game::GameEnd::Memory};

// The warning of games that repeat an earlier one move for move, without a line end: "3 of 20
// games repeat an earlier game move for move: ...", with the advice that fits (`withOpenings`:
// the games began from openings).
std::string RepeatWarning(int repeats, int finished, bool withOpenings);

// One engine's line of the failure table: its name as shown, its losses by end kind and the
// reason of the first loss of each kind.
struct FailureRow {
    std::string name;
    std::array<int, game::kGameEndCount> failures{};
    std::array<std::string, game::kGameEndCount> reasons{};
};

// The failure table, lines ending with a line feed: a head line naming kFailureKinds, then one
// line per row, each name padded to `nameWidth` columns and each count under its kind; then, when
// any failure has a reason, "First reasons" and a line for each engine and kind.
std::string FailureTable(const std::vector<FailureRow>& rows, std::size_t nameWidth);

// One engine's line of the table of forbidden moves: its name as shown and its games lost by a
// forbidden move, by cause.
struct ForbiddenRow {
    std::string name;
    std::map<std::string, int> causes;
};

// "Forbidden moves" and a line for each row with any: how many, and how many of each cause
// ("  name  3: double three 2, overline 1"); nothing when no row has one.
std::string ForbiddenTable(const std::vector<ForbiddenRow>& rows, std::size_t nameWidth);

// One engine's line of the move-time table.
struct MoveTimeRow {
    std::string name;
    Tally::MoveTimes times;
};

// The limit per move of an engine's games: "300 ms", or "100 to 300 ms" where they differed.
// @pre times.LimitsKnown()
std::string LimitText(const Tally::MoveTimes& times);

// "Move times" and one line per row: the longest move, how many moves went past their limit
// where every game gave it (records made before the limits were kept do not), and the peak
// memory where known; nothing when no row knows its limits.
std::string MoveTimeTable(const std::vector<MoveTimeRow>& rows, std::size_t nameWidth);

}  // namespace SummaryText

}  // namespace quintor::match
