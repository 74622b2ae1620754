#pragma once

#include <string>
#include <string_view>

namespace quintor::engine {

// The words of the line protocol, each spelled once: what Quintor sends, what an engine answers,
// and the keys of INFO. Upper case words stand alone on their line or are followed by a blank.
namespace LineProtocol {

// Commands to the engine.
inline constexpr std::string_view kStart = "START";  // "START size": a new game on that board
inline constexpr std::string_view kRestart = "RESTART";
inline constexpr std::string_view kBegin = "BEGIN";  // move first on the empty board
inline constexpr std::string_view kTurn = "TURN";    // "TURN x,y": the opponent's move
inline constexpr std::string_view kBoard = "BOARD";  // a whole position, one stone a line ...
inline constexpr std::string_view kDone = "DONE";    // ... up to this line
inline constexpr std::string_view kInfo = "INFO";    // "INFO key value"
inline constexpr std::string_view kAbout = "ABOUT";
inline constexpr std::string_view kEnd = "END";

// Lines from the engine besides a move.
inline constexpr std::string_view kOk = "OK";
inline constexpr std::string_view kError = "ERROR";
inline constexpr std::string_view kUnknown = "UNKNOWN";
inline constexpr std::string_view kMessage = "MESSAGE";
inline constexpr std::string_view kDebug = "DEBUG";

// The keys of INFO.
inline constexpr std::string_view kTimeoutTurn = "timeout_turn";    // the move limit, ms
inline constexpr std::string_view kTimeoutMatch = "timeout_match";  // the game's budget, ms
inline constexpr std::string_view kTimeLeft = "time_left";          // what is left of it, ms
inline constexpr std::string_view kMaxMemory = "max_memory";        // bytes; 0: no limit
inline constexpr std::string_view kGameType = "game_type";
inline constexpr std::string_view kRule = "rule";
// The keys of the common extension, sent where the engine's settings give them.
inline constexpr std::string_view kThreadNum = "thread_num";  // threads it may search with
inline constexpr std::string_view kMaxNode = "max_node";      // nodes a move may search
inline constexpr std::string_view kMaxDepth = "max_depth";    // plies a move may search
inline constexpr std::string_view kFolder = "folder";         // a folder of its own for its files

// time_left without a budget per game: what today's managers send, the largest 32-bit number.
inline constexpr long long kNoBudgetLeftMs = 2147483647;
// game_type: the opponent is a person, or an engine.
inline constexpr int kGameTypePerson = 0;
inline constexpr int kGameTypeEngine = 1;

// The start of a game on a board of `size` cells a side: "START 15".
inline std::string StartGame(int size) {
    return std::string(kStart) + " " + std::to_string(size);
}

}  // namespace LineProtocol

}  // namespace quintor::engine
